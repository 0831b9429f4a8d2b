#pragma once

#include <cstddef>

#include "FuzzCheck.h"
#include "data/InputLimits.h"
#include "workbook/Sheet.h"

namespace vexo::fuzz {

// What every sheet a reader returns keeps, whatever the file held: rows in
// ascending order, each with a cell that is not empty and none beyond the kept
// columns, no trailing empty cell, and no more cells that show something than
// the file's cell budget (the reader's memory grows with the file, not with
// what it claims).
inline void CheckSheet(const workbook::Sheet& sheet, size_t fileSize) {
  size_t cells = 0;
  int32_t previous = 0;
  for (const workbook::SheetRow& row : sheet) {
    FUZZ_CHECK(row.row > previous);
    previous = row.row;
    FUZZ_CHECK(!row.cells.empty() && row.cells.size() <= limits::kKeptColumns);
    FUZZ_CHECK(row.cells.back().kind != workbook::Cell::Kind::Empty);
    for (const workbook::Cell& cell : row.cells)
      if (cell.kind != workbook::Cell::Kind::Empty) ++cells;
  }
  FUZZ_CHECK(cells <= limits::CellBudget(fileSize));
}

}  // namespace vexo::fuzz
