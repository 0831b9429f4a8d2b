#include "workbook/CellReference.h"

#include "workbook/Ascii.h"

namespace vexo::workbook {

std::optional<int32_t> ParseRowNumber(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  int32_t row = 0;
  for (const char c : digits) {
    const std::optional<uint32_t> digit = DigitValue(c, 10);
    if (!digit) return std::nullopt;
    row = row * 10 + static_cast<int32_t>(*digit);
    if (row > kMaxRows) return std::nullopt;
  }
  if (row == 0) return std::nullopt;
  return row;
}

std::optional<CellPlace> ParseCellReference(std::string_view reference) {
  uint32_t column = 0;
  size_t letters = 0;
  while (letters < reference.size() && reference[letters] >= 'A' && reference[letters] <= 'Z') {
    if (++letters > 3) return std::nullopt;
    column = column * 26 + static_cast<uint32_t>(reference[letters - 1] - 'A' + 1);
  }
  if (letters == 0 || column > kMaxColumns) return std::nullopt;
  const std::optional<int32_t> row = ParseRowNumber(reference.substr(letters));
  if (!row) return std::nullopt;
  return CellPlace{column - 1, *row};
}

std::string CellName(uint32_t column, int32_t row) {
  std::string letters;
  for (uint32_t rest = column + 1; rest > 0; rest = (rest - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % 26));
  return letters + std::to_string(row);
}

}  // namespace vexo::workbook
