#pragma once

#include <string_view>

#include "workbook/Sheet.h"

namespace vexo::workbook {

// The first worksheet of an Excel 97-2003 workbook: the "Workbook" stream of
// an OLE compound file, in BIFF8 records, handed to `onRow` a row at a time
// once the whole sheet has been read. Throws WorkbookError.
void ReadXlsSheet(std::string_view bytes, const SheetRowHandler& onRow);
// The same rows, all at once.
Sheet ReadXlsSheet(std::string_view bytes);

}  // namespace vexo::workbook
