#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "workbook/BiffStrings.h"
#include "workbook/Sheet.h"

// The cells of a BIFF8 worksheet as its records give them, in any order and
// some more than once, put together into the sheet's rows.
namespace vexo::workbook {

class XlsCells {
 public:
  void Reserve(size_t cells) { cells_.reserve(cells); }

  // A cell at a 0-based row and column; one beyond the kept columns is
  // dropped. A later cell at the same place replaces an earlier one.
  void Put(uint16_t row, size_t column, Cell::Kind kind, double number = 0, TextSpan text = {});

  // The rows in ascending order, each with its cells up to its last non-empty
  // one; rows without one are left out. Throws WorkbookError when the cells
  // repeat more text than `textLimit` characters in all (a few shared strings
  // that many cells show could otherwise take memory far beyond the file's size).
  Sheet ToSheet(const TextPool& pool, size_t textLimit);

 private:
  struct Placed {
    uint16_t row;
    uint16_t column;
    Cell::Kind kind;
    double number;
    TextSpan text;
  };
  std::vector<Placed> cells_;
};

}  // namespace vexo::workbook
