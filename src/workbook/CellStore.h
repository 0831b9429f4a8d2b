#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "workbook/Sheet.h"

// The cells of a worksheet as its file gives them, in any order and some more
// than once, held compactly (16 bytes a cell, text in UTF-8 in a buffer) until
// they are handed on as the sheet's rows, one at a time. Both readers use it.
namespace vexo::workbook {

// Where a cell's text lies: in the reader's own buffer of texts (shared
// strings, strings read from records), or in the store's (`own`).
struct TextRef {
  uint32_t start = 0;
  uint32_t length = 0;  // bytes
  bool own = false;
};

class CellStore {
 public:
  // At most limits::CellBudget(fileSize) cells: one more throws
  // WorkbookError(tooManyCells). When the rows are handed on, more than
  // `textLimit` characters of text in all throw WorkbookError(tooMuchText) (a
  // few long shared strings that many cells show would otherwise cost time far
  // beyond the file's size).
  struct Limits {
    size_t fileSize = 0;
    std::string tooManyCells;
    size_t textLimit = 0;
    std::string tooMuchText;
  };
  explicit CellStore(Limits limits);

  // A text of the store's own (UTF-8), for a cell to show.
  TextRef Keep(std::string_view text);

  // A cell at a row (from 1) and a column (from 0); one beyond the kept
  // columns is dropped. A later cell at the same place replaces an earlier
  // one, an empty one included.
  void Put(int32_t row, size_t column, Cell::Kind kind, double number = 0, TextRef text = {});

  // Hands the rows on in ascending order, each with its cells up to its last
  // non-empty one; rows without one are left out. `texts` is the reader's
  // buffer of texts.
  void HandOnRows(std::string_view texts, const SheetRowHandler& onRow);

 private:
  struct Placed {
    int32_t row;
    uint8_t column;
    uint8_t kind;  // Cell::Kind
    bool ownText;
    uint64_t value;  // the number's bits, or the text's start and length
  };

  Limits limits_;
  size_t maxCells_;
  std::vector<Placed> cells_;
  std::string texts_;
};

}  // namespace vexo::workbook
