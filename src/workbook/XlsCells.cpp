#include "workbook/XlsCells.h"

#include <algorithm>

namespace vexo::workbook {

void XlsCells::Put(uint16_t row, size_t column, Cell::Kind kind, double number, TextSpan text) {
  if (column >= kKeptColumns) return;
  cells_.push_back({row, static_cast<uint16_t>(column), kind, number, text});
}

Sheet XlsCells::ToSheet(const TextPool& pool, size_t textLimit) {
  // Stable, so that of the cells at one place the last one put comes last.
  // Spreadsheet programs write the cells in order: nothing to sort then.
  const auto before = [](const Placed& a, const Placed& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  };
  if (!std::is_sorted(cells_.begin(), cells_.end(), before))
    std::stable_sort(cells_.begin(), cells_.end(), before);
  Sheet sheet;
  size_t text = 0;
  for (size_t i = 0; i < cells_.size();) {
    SheetRow row{cells_[i].row + 1, {}};
    for (const uint16_t index = cells_[i].row; i < cells_.size() && cells_[i].row == index; ++i) {
      const Placed& placed = cells_[i];
      const bool replaced = i + 1 < cells_.size() && cells_[i + 1].row == placed.row &&
                            cells_[i + 1].column == placed.column;
      if (replaced || placed.kind == Cell::Kind::Empty) continue;
      row.cells.resize(size_t{placed.column} + 1);
      Cell& cell = row.cells[placed.column];
      cell.kind = placed.kind;
      cell.number = placed.number;
      if (placed.kind != Cell::Kind::Text) continue;
      text += placed.text.length;
      if (text > textLimit)
        throw WorkbookError(
            "geen geldige Excel-werkmap: de cellen herhalen samen meer tekst dan bij de grootte "
            "van het bestand past");
      cell.text = pool.View(placed.text);
    }
    if (!row.cells.empty()) sheet.push_back(std::move(row));
  }
  return sheet;
}

}  // namespace vexo::workbook
