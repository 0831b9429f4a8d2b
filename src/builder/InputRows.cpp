#include "builder/InputRows.h"

#include <charconv>
#include <cmath>

#include "builder/InputText.h"
#include "workbook/WorkbookFile.h"

namespace vexo::builder {
namespace {

using workbook::Cell;

std::u32string Ascii(std::string_view text) {
  return std::u32string(text.begin(), text.end());
}

// A number as a spreadsheet shows it in a plain cell: whole numbers without a
// fraction or exponent, others in their shortest exact form.
std::u32string NumberText(double number) {
  char buffer[64];
  if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15) {
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer,
                                            static_cast<long long>(number));
    return Ascii(std::string_view(buffer, static_cast<size_t>(end - buffer)));
  }
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
  return Ascii(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

// A postcode in a number cell has lost its leading zero (bpost's 0612 is the
// number 612): a whole number up to 9999 is written with four digits again.
std::u32string PostcodeText(const Cell& cell) {
  const double number = cell.number;
  if (number >= 0 && number <= 9999 && number == std::floor(number)) {
    std::u32string digits = NumberText(number);
    return std::u32string(4 - digits.size(), U'0') + digits;
  }
  return NumberText(number);
}

std::u32string CellText(const Cell& cell, size_t column) {
  switch (cell.kind) {
    case Cell::Kind::Text:
      return cell.text;
    case Cell::Kind::Number:
      return column == 0 ? PostcodeText(cell) : NumberText(cell.number);
    case Cell::Kind::Boolean:
      return cell.number != 0 ? U"WAAR" : U"ONWAAR";
    case Cell::Kind::Error:
    case Cell::Kind::Empty:
      break;
  }
  return {};
}

std::vector<CsvRow> SheetRows(const InputFile& input, workbook::FileKind kind) {
  workbook::Sheet sheet;
  try {
    sheet = workbook::ReadFirstSheet(input.bytes, kind);
  } catch (const workbook::WorkbookError& error) {
    throw BuildError(input.name + ": " + error.what());
  }
  std::vector<CsvRow> rows;
  rows.reserve(sheet.size());
  for (const workbook::SheetRow& sheetRow : sheet) {
    CsvRow row{sheetRow.row, {}};
    for (size_t column = 0; column < sheetRow.cells.size(); ++column)
      row.fields.push_back(CellText(sheetRow.cells[column], column));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<CsvRow> TextRows(const InputFile& input) {
  const DecodedInput decoded = DecodeInput(input.bytes);
  try {
    return ParseCsv(decoded.text, DetectDelimiter(decoded.text));
  } catch (const CsvError& error) {
    throw BuildError(InputLocation(input, error.line()) + ": " + error.what());
  }
}

}  // namespace

InputRows ReadInputRows(const InputFile& input) {
  const workbook::FileKind kind = workbook::DetectFileKind(input.bytes);
  if (kind == workbook::FileKind::Text) return {TextRows(input), false};
  return {SheetRows(input, kind), true};
}

std::string InputLocation(const InputFile& input, int line) {
  const bool workbook = workbook::DetectFileKind(input.bytes) != workbook::FileKind::Text;
  return input.name + (workbook ? ", rij " : ":") + std::to_string(line);
}

}  // namespace vexo::builder
