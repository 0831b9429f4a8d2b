#pragma once

#include <string_view>

#include "workbook/Sheet.h"

namespace vexo::workbook {

// The first worksheet of an Office Open XML workbook (a ZIP archive of XML
// parts). Throws WorkbookError.
Sheet ReadXlsxSheet(std::string_view bytes);

}  // namespace vexo::workbook
