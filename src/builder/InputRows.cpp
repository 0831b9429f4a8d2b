/*
 * Turns one input into CsvRows, whichever form it has. ReadInputRows asks DetectFileKind for the
 * kind. Text goes through the CSV reader with a detected delimiter, and a workbook goes through
 * ReadFirstSheet, whose cells CellText turns into the strings a spreadsheet would show. Both paths
 * wrap their reader's own errors into a BuildError that names the file.
 */
#include "builder/InputRows.h"

#include <charconv>
#include <cmath>

#include "builder/InputText.h"
#include "data/InputLimits.h"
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
  // Whole numbers below 1e15 fit a long long exactly, so 612.0 prints as "612"; anything else,
  // such as 2.5, takes the shortest round-trip form of to_chars.
  if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15) {
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(number));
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
    // A whole number up to 9999 prints with one to four digits, so 612 becomes "0612"; 12345 fails
    // the test and prints unchanged.
    return std::u32string(4 - digits.size(), U'0') + digits;
  }
  return NumberText(number);
}

std::u32string CellText(const Cell& cell, size_t column) {
  switch (cell.kind) {
    case Cell::Kind::Text:
      return cell.text;
    case Cell::Kind::Number:
      // Only the first column, the postcode, is padded to four digits; a number in any other
      // column prints as is.
      return column == 0 ? PostcodeText(cell) : NumberText(cell.number);
    case Cell::Kind::Boolean:
      return cell.number != 0 ? U"WAAR" : U"ONWAAR";
    case Cell::Kind::Error:
    case Cell::Kind::Empty:
      break;
  }
  return {};
}

void SheetRows(const InputFile& input, workbook::FileKind kind, const RowHandler& onRow) {
  // One row is reused for every sheet row. Unlike the CSV reader it keeps every cell, though
  // fields are cut to kMaxFieldLength + 1 characters in the same way.
  CsvRow row;
  try {
    workbook::ReadFirstSheet(input.bytes, kind, [&](const workbook::SheetRow& sheetRow) {
      row.line = sheetRow.row;
      row.width = sheetRow.cells.size();
      row.fields.resize(row.width);
      for (size_t column = 0; column < row.width; ++column) {
        row.fields[column] = CellText(sheetRow.cells[column], column);
        if (row.fields[column].size() > limits::kMaxFieldLength)
          row.fields[column].resize(limits::kMaxFieldLength + 1);
      }
      onRow(row);
    });
  } catch (const workbook::WorkbookError& error) {
    throw BuildError(input.name + ": " + error.what());
  }
}

void TextRows(const InputFile& input, const RowHandler& onRow) {
  const InputText text(input.bytes);
  try {
    // DetectDelimiter takes the text by value, so reading then starts again at the first
    // character.
    ReadCsvRows(text, DetectDelimiter(text), onRow);
  } catch (const CsvError& error) {
    // CSV errors carry a line, so the message becomes "name:line: reason".
    throw BuildError(InputName{input.name, false}.Row(error.line()) + ": " + error.what());
  }
}

}  // namespace

std::string InputName::Row(int line) const {
  return name + (workbook ? ", rij " : ":") + std::to_string(line);
}

InputName NameOf(const InputFile& input) {
  // Uses the same content check as ReadInputRows, so messages locate rows the way they were read.
  return {input.name, workbook::DetectFileKind(input.bytes) != workbook::FileKind::Text};
}

void ReadInputRows(const InputFile& input, const RowHandler& onRow) {
  const workbook::FileKind kind = workbook::DetectFileKind(input.bytes);
  if (kind == workbook::FileKind::Text) {
    TextRows(input, onRow);
  } else {
    SheetRows(input, kind, onRow);
  }
}

}  // namespace vexo::builder
