#include "workbook/XlsSheet.h"

namespace vexo::workbook {

Sheet ReadXlsSheet(std::string_view) {
  throw WorkbookError("Excel 97-2003-werkmappen worden nog niet gelezen");
}

}  // namespace vexo::workbook
