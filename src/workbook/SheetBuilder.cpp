#include "workbook/SheetBuilder.h"

#include <algorithm>
#include <bit>

#include "data/InputLimits.h"
#include "data/Utf8.h"

namespace vexo::workbook {
namespace {

constexpr std::string_view kTooManyCells =
    "het werkblad heeft meer cellen dan bij de grootte van het bestand past";
constexpr std::string_view kTooMuchText =
    "de cellen van het werkblad tonen samen meer tekst dan bij de grootte van het bestand past";

// Characters, not bytes: every byte but a UTF-8 continuation byte starts one.
size_t Characters(std::string_view utf8) {
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0u) != 0x80u;
  }));
}

}  // namespace

SheetBuilder::SheetBuilder(size_t fileSize, const std::string& readerTexts)
    : readerTexts_(readerTexts),
      maxCells_(limits::CellBudget(fileSize)),
      maxCharacters_(limits::TextBudget(fileSize)) {}

bool SheetBuilder::Keeps(size_t column) {
  return column < limits::kKeptColumns;
}

TextRef SheetBuilder::Keep(std::string_view text) {
  const TextRef ref{static_cast<uint32_t>(ownTexts_.size()), static_cast<uint32_t>(text.size()),
                    true};
  ownTexts_ += text;
  return ref;
}

void SheetBuilder::PutNumber(int32_t row, size_t column, double number) {
  Put(row, column, Cell::Kind::Number, std::bit_cast<uint64_t>(number));
}

void SheetBuilder::PutBoolean(int32_t row, size_t column, bool value) {
  Put(row, column, Cell::Kind::Boolean, std::bit_cast<uint64_t>(value ? 1.0 : 0.0));
}

void SheetBuilder::PutError(int32_t row, size_t column) {
  Put(row, column, Cell::Kind::Error, 0);
}

// An empty cell is not kept, and leaves a value put at its place before it as
// it was. In a real workbook each place is written once, and an empty cell
// (a BLANK record, <c r="B2" s="3"/>, a formula whose result is "") is there
// only to carry the cell's format: it says nothing about a value. A file that
// writes a place twice is damaged; keeping its value loses nothing it meant.
void SheetBuilder::PutEmpty(int32_t, size_t) {}

void SheetBuilder::PutText(int32_t row, size_t column, TextRef text) {
  if (text.length == 0) return PutEmpty(row, column);
  if (!Keeps(column)) return;
  const uint64_t value = uint64_t{text.start} << 32 | text.length;
  // Counted as the cells are put, before a row is handed on: a few long
  // shared strings that many cells show would otherwise cost time far beyond
  // the file's size.
  characters_ += Characters(Text(text.own, value));
  if (characters_ > maxCharacters_) throw WorkbookError(std::string(kTooMuchText));
  Put(row, column, Cell::Kind::Text, value, text.own);
}

void SheetBuilder::Put(int32_t row, size_t column, Cell::Kind kind, uint64_t value, bool ownText) {
  if (!Keeps(column)) return;
  const Placed cell{row, static_cast<uint8_t>(column), static_cast<uint8_t>(kind), ownText, value};
  // A cell written over the one just put costs nothing more.
  if (!cells_.empty() && cells_.back().row == row && cells_.back().column == column) {
    cells_.back() = cell;
    return;
  }
  if (cells_.size() == maxCells_) throw WorkbookError(std::string(kTooManyCells));
  cells_.push_back(cell);
}

std::string_view SheetBuilder::Text(bool own, uint64_t value) const {
  return std::string_view(own ? ownTexts_ : readerTexts_).substr(value >> 32, value & 0xFFFFFFFFu);
}

void SheetBuilder::HandOnRows(const SheetRowHandler& onRow) {
  // Stable, so that of the cells at one place the last one put comes last.
  // Spreadsheet programs write the cells in order: nothing to sort then.
  const auto before = [](const Placed& a, const Placed& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  };
  if (!std::is_sorted(cells_.begin(), cells_.end(), before))
    std::stable_sort(cells_.begin(), cells_.end(), before);
  const auto replaced = [&](size_t i) {
    return i + 1 < cells_.size() && cells_[i + 1].row == cells_[i].row &&
           cells_[i + 1].column == cells_[i].column;
  };
  SheetRow row;
  for (size_t first = 0, end = 0; first < cells_.size(); first = end) {
    for (end = first; end < cells_.size() && cells_[end].row == cells_[first].row;) ++end;
    // Only cells that show something are kept: the row's last one ends it.
    row.row = cells_[first].row;
    row.cells.assign(size_t{cells_[end - 1].column} + 1, Cell{});
    for (size_t i = first; i < end; ++i) {
      if (replaced(i)) continue;
      const Placed& placed = cells_[i];
      Cell& cell = row.cells[placed.column];
      cell.kind = static_cast<Cell::Kind>(placed.kind);
      if (cell.kind == Cell::Kind::Text) {
        cell.text = FromUtf8Lenient(Text(placed.ownText, placed.value));
      } else {
        cell.number = std::bit_cast<double>(placed.value);
      }
    }
    onRow(row);
  }
}

}  // namespace vexo::workbook
