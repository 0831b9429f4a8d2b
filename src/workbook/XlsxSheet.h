#pragma once

#include <string_view>

#include "workbook/Sheet.h"

namespace vexo::workbook {

// The first worksheet of an Office Open XML workbook (a ZIP archive of XML
// parts), handed to `onRow` a row at a time once the whole sheet has been
// read. Throws WorkbookError.
void ReadXlsxSheet(std::string_view bytes, const SheetRowHandler& onRow);
// The same rows, all at once.
Sheet ReadXlsxSheet(std::string_view bytes);

}  // namespace vexo::workbook
