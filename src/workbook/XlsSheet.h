#pragma once

#include <string_view>

#include "workbook/Sheet.h"

namespace vexo::workbook {

// The first worksheet of an Excel 97-2003 workbook: the "Workbook" stream of
// an OLE compound file, in BIFF8 records. Throws WorkbookError.
Sheet ReadXlsSheet(std::string_view bytes);

}  // namespace vexo::workbook
