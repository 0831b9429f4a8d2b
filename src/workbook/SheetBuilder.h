#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "workbook/Sheet.h"

// How the cells a workbook file gives become its sheet's rows, decided once for
// both readers: which columns are kept, which of two cells at one place
// counts, what an empty cell does, and how many cells and how much text a
// file of its size may give (data/InputLimits.h). The cells come in any order
// and are held compactly (16 bytes a cell, text in UTF-8 in a buffer) until
// they are handed on as rows, one at a time.
namespace vexo::workbook {

// Where a cell's text lies: in the reader's buffer of texts (shared strings,
// strings read from records), or in the builder's own (`own`).
struct TextRef {
  uint32_t start = 0;
  uint32_t length = 0;  // bytes
  bool own = false;
};

class SheetBuilder {
 public:
  // `readerTexts` is the reader's buffer of texts; it may grow while cells are
  // put, and must outlive the builder. `fileSize` is the size of the workbook
  // file, which bounds what the sheet may hold.
  SheetBuilder(size_t fileSize, const std::string& readerTexts);

  // Whether a cell in this column (from 0) is kept; the builder drops the
  // others, and a reader need not read them further.
  static bool Keeps(size_t column);

  // A text of the builder's own (UTF-8), for a cell to show.
  TextRef Keep(std::string_view text);

  // A cell at a row (from 1) and a column (from 0), as the file gives it. A
  // later cell at the same place replaces an earlier one, unless it is empty.
  // More cells than limits::CellBudget allows throw WorkbookError.
  void PutNumber(int32_t row, size_t column, double number);
  void PutBoolean(int32_t row, size_t column, bool value);
  void PutError(int32_t row, size_t column);
  void PutEmpty(int32_t row, size_t column);
  // A text of no characters is an empty cell. More text in all than
  // limits::TextBudget allows throws WorkbookError.
  void PutText(int32_t row, size_t column, TextRef text);

  // Hands the rows on in ascending order, each with its cells up to its last
  // non-empty one; rows without one are left out.
  void HandOnRows(const SheetRowHandler& onRow);

 private:
  struct Placed {
    int32_t row;
    uint8_t column;
    uint8_t kind;  // Cell::Kind
    bool ownText;
    uint64_t value;  // the number's bits, or the text's start and length
  };

  void Put(int32_t row, size_t column, Cell::Kind kind, uint64_t value, bool ownText = false);
  std::string_view Text(bool own, uint64_t value) const;

  const std::string& readerTexts_;
  size_t maxCells_;
  size_t maxCharacters_;
  size_t characters_ = 0;  // of all text cells put
  std::vector<Placed> cells_;
  std::string ownTexts_;
};

}  // namespace vexo::workbook
