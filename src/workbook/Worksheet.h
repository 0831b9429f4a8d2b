#pragma once

#include <cstddef>
#include <string_view>

#include "workbook/CellStore.h"
#include "workbook/SharedStrings.h"
#include "workbook/Sheet.h"

// The cells of one worksheet part of an .xlsx workbook.
namespace vexo::workbook {

// The cells of <sheetData> in the kept columns, to be handed on as rows with
// the shared strings' texts once the part is no longer needed: rows
// ascending (sorted if the part has them out of order; a later cell for the
// same place replaces the earlier one), empty rows and trailing empty cells
// left out. A text cell with no characters counts as empty. `fileSize` is the
// size of the workbook file, which bounds the sheet (data/InputLimits.h).
// Throws WorkbookError.
CellStore ReadWorksheet(std::string_view document, std::string_view partName,
                        const SharedStrings& strings, size_t fileSize);

}  // namespace vexo::workbook
