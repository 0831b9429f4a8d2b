#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "workbook/WorkbookError.h"

// The cells of one worksheet, as the workbook readers hand them to the list
// builder: what a spreadsheet shows in its first columns, row by row.
namespace vexo::workbook {

struct Cell {
  enum class Kind { Empty, Text, Number, Boolean, Error };
  Kind kind = Kind::Empty;
  std::u32string text;  // Text: the string as stored
  double number = 0;    // Number: the value; Boolean: 0 or 1
  bool operator==(const Cell&) const = default;
};

struct SheetRow {
  int32_t row = 0;          // as the spreadsheet numbers it, from 1
  // Column A first, at most limits::kKeptColumns; trailing empty cells dropped.
  std::vector<Cell> cells;
  bool operator==(const SheetRow&) const = default;
};

// Rows in ascending order of their number, only rows with at least one
// non-empty cell among the kept columns.
using Sheet = std::vector<SheetRow>;

// Called for each row of a sheet as it is read; the row is only valid during
// the call.
using SheetRowHandler = std::function<void(const SheetRow&)>;

}  // namespace vexo::workbook
