#include "workbook/XlsxSheet.h"

namespace vexo::workbook {

Sheet ReadXlsxSheet(std::string_view) {
  throw WorkbookError("Excel-werkmappen (.xlsx) worden nog niet gelezen");
}

}  // namespace vexo::workbook
