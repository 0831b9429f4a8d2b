#include "workbook/CellStore.h"

#include <algorithm>
#include <bit>

#include "data/InputLimits.h"
#include "data/Utf8.h"

namespace vexo::workbook {
namespace {

uint64_t TextValue(TextRef text) {
  return uint64_t{text.start} << 32 | text.length;
}

// Characters, not bytes: every byte but a UTF-8 continuation byte starts one.
size_t Characters(std::string_view utf8) {
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0u) != 0x80u;
  }));
}

}  // namespace

CellStore::CellStore(Limits limits)
    : limits_(std::move(limits)), maxCells_(limits::CellBudget(limits_.fileSize)) {}

TextRef CellStore::Keep(std::string_view text) {
  const TextRef ref{static_cast<uint32_t>(texts_.size()), static_cast<uint32_t>(text.size()), true};
  texts_ += text;
  return ref;
}

void CellStore::Put(int32_t row, size_t column, Cell::Kind kind, double number, TextRef text) {
  if (column >= limits::kKeptColumns) return;
  const Placed cell{row, static_cast<uint8_t>(column), static_cast<uint8_t>(kind), text.own,
                    kind == Cell::Kind::Text ? TextValue(text) : std::bit_cast<uint64_t>(number)};
  // A cell written over the one just put costs nothing more.
  if (!cells_.empty() && cells_.back().row == row && cells_.back().column == column) {
    cells_.back() = cell;
    return;
  }
  if (cells_.size() == maxCells_) throw WorkbookError(limits_.tooManyCells);
  cells_.push_back(cell);
}

void CellStore::HandOnRows(std::string_view texts, const SheetRowHandler& onRow) {
  // Stable, so that of the cells at one place the last one put comes last.
  // Spreadsheet programs write the cells in order: nothing to sort then.
  const auto before = [](const Placed& a, const Placed& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  };
  if (!std::is_sorted(cells_.begin(), cells_.end(), before))
    std::stable_sort(cells_.begin(), cells_.end(), before);
  // Of the cells at one place only the last one counts, and only if it shows
  // something.
  const auto shows = [&](size_t i) {
    const bool replaced = i + 1 < cells_.size() && cells_[i + 1].row == cells_[i].row &&
                          cells_[i + 1].column == cells_[i].column;
    return !replaced && cells_[i].kind != static_cast<uint8_t>(Cell::Kind::Empty);
  };
  SheetRow row;
  size_t shown = 0;
  for (size_t first = 0, end = 0; first < cells_.size(); first = end) {
    size_t width = 0;  // up to the last cell that shows something
    for (end = first; end < cells_.size() && cells_[end].row == cells_[first].row; ++end)
      if (shows(end)) width = size_t{cells_[end].column} + 1;
    if (width == 0) continue;
    row.row = cells_[first].row;
    row.cells.assign(width, Cell{});
    for (size_t i = first; i < end; ++i) {
      if (!shows(i)) continue;
      const Placed& placed = cells_[i];
      Cell& cell = row.cells[placed.column];
      cell.kind = static_cast<Cell::Kind>(placed.kind);
      if (cell.kind != Cell::Kind::Text) {
        cell.number = std::bit_cast<double>(placed.value);
        continue;
      }
      const std::string_view from = placed.ownText ? std::string_view(texts_) : texts;
      const std::string_view text = from.substr(placed.value >> 32, placed.value & 0xFFFFFFFFu);
      shown += Characters(text);
      if (shown > limits_.textLimit) throw WorkbookError(limits_.tooMuchText);
      cell.text = FromUtf8Lenient(text);
    }
    onRow(row);
  }
}

}  // namespace vexo::workbook
