#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Cell and row references of a worksheet in A1 style ("B7": column B, row 7).
namespace vexo::workbook {

// The largest sheet a spreadsheet holds: 16,384 columns (A to XFD) and
// 1,048,576 rows. A reference beyond them is not a cell.
inline constexpr uint32_t kMaxColumns = 16'384;
inline constexpr int32_t kMaxRows = 1'048'576;

struct CellPlace {
  uint32_t column = 0;  // from 0 for column A
  int32_t row = 0;      // from 1
};

// "B7" -> column 1, row 7: one to three capital letters, then the row's digits.
// Nothing for anything else or anything beyond the largest sheet.
std::optional<CellPlace> ParseCellReference(std::string_view reference);

// A row number from 1 to kMaxRows in decimal digits, or nothing.
std::optional<int32_t> ParseRowNumber(std::string_view digits);

// "B7" for column 1, row 7: how messages name a cell.
std::string CellName(uint32_t column, int32_t row);

}  // namespace vexo::workbook
