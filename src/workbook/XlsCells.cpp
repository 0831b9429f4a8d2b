#include "workbook/XlsCells.h"

#include <algorithm>

#include "data/InputLimits.h"

namespace vexo::workbook {

void XlsCells::Put(uint16_t row, size_t column, Cell::Kind kind, double number, TextSpan text) {
  if (column >= limits::kKeptColumns) return;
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
  // Of the cells at one place only the last one counts, and only if it shows
  // something.
  const auto shows = [&](size_t i) {
    const bool replaced = i + 1 < cells_.size() && cells_[i + 1].row == cells_[i].row &&
                          cells_[i + 1].column == cells_[i].column;
    return !replaced && cells_[i].kind != Cell::Kind::Empty;
  };
  Sheet sheet;
  size_t text = 0;
  for (size_t first = 0, end = 0; first < cells_.size(); first = end) {
    size_t width = 0;  // up to the last cell that shows something
    for (end = first; end < cells_.size() && cells_[end].row == cells_[first].row; ++end)
      if (shows(end)) width = size_t{cells_[end].column} + 1;
    if (width == 0) continue;
    sheet.push_back(SheetRow{cells_[first].row + 1, std::vector<Cell>(width)});
    SheetRow& row = sheet.back();
    for (size_t i = first; i < end; ++i) {
      if (!shows(i)) continue;
      const Placed& placed = cells_[i];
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
  }
  return sheet;
}

}  // namespace vexo::workbook
