#pragma once

#include <cstddef>
#include <string_view>

#include "workbook/SharedStrings.h"
#include "workbook/SheetBuilder.h"

// The cells of one worksheet part of an .xlsx workbook.
namespace vexo::workbook {

// The cells of <sheetData> in the kept columns, to be handed on as rows once
// the part is no longer needed; `strings` must outlive the builder.
// `fileSize` is the size of the workbook file, which bounds the sheet
// (data/InputLimits.h). Throws WorkbookError.
SheetBuilder ReadWorksheet(std::string_view document, std::string_view partName,
                           const SharedStrings& strings, size_t fileSize);

}  // namespace vexo::workbook
