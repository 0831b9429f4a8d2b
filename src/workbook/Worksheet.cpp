#include "workbook/Worksheet.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "data/Utf8.h"
#include "workbook/CellReference.h"
#include "workbook/Excerpt.h"
#include "workbook/StringItem.h"
#include "workbook/XmlReader.h"

namespace vexo::workbook {
namespace {

enum class CellType { Number, SharedString, InlineString, FormulaString, Boolean, Error, Date };

std::optional<CellType> ParseCellType(std::string_view type) {
  if (type == "n") return CellType::Number;
  if (type == "s") return CellType::SharedString;
  if (type == "inlineStr") return CellType::InlineString;
  if (type == "str") return CellType::FormulaString;
  if (type == "b") return CellType::Boolean;
  if (type == "e") return CellType::Error;
  if (type == "d") return CellType::Date;
  return std::nullopt;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && XmlReader::IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && XmlReader::IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A number as XML Schema writes a double, read the same in every locale.
std::optional<double> ParseNumber(std::string_view text) {
  if (text.starts_with('+')) {  // allowed there, not by from_chars
    text.remove_prefix(1);
    if (text.starts_with('+') || text.starts_with('-')) return std::nullopt;
  }
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<size_t> ParseIndex(std::string_view digits) {
  size_t index = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, index);
  if (digits.empty() || error != std::errc() || stop != end) return std::nullopt;
  return index;
}

class WorksheetReader {
 public:
  WorksheetReader(std::string_view document, std::string_view partName,
                  const SharedStrings& strings, size_t fileSize)
      : reader_(document, partName),
        partName_(partName),
        strings_(strings),
        cells_(fileSize, strings.Texts()) {}

  SheetBuilder Read() {
    for (XmlReader::Token token = reader_.Next(); token != XmlReader::Token::End;
         token = reader_.Next()) {
      if (token != XmlReader::Token::StartElement) continue;
      if (reader_.Depth() == 1 && reader_.Name() != "worksheet")
        throw WorkbookError("het onderdeel " + Quoted(partName_) + " is geen werkblad met cellen");
      if (reader_.Depth() == 2 && reader_.Name() == "sheetData")
        ReadChildren(&WorksheetReader::ReadRow, "row");
    }
    return std::move(cells_);
  }

 private:
  // Of the element just started: `read` for each child named `name`; the
  // other children are passed over.
  void ReadChildren(void (WorksheetReader::*read)(), std::string_view name) {
    const size_t depth = reader_.Depth();
    while (reader_.NextChildOf(depth))
      if (reader_.Name() == name) (this->*read)();
  }

  void ReadRow() {
    if (const std::optional<std::string_view> number = reader_.Attribute("r")) {
      const std::optional<int32_t> row = ParseRowNumber(*number);
      if (!row) Fail("heeft een ongeldig rijnummer '" + Excerpt(*number) + "'");
      row_ = *row;
    } else {
      if (row_ == kMaxRows) Fail("heeft meer dan " + std::to_string(kMaxRows) + " rijen");
      ++row_;
    }
    nextColumn_ = 0;
    ReadChildren(&WorksheetReader::ReadCell, "c");
  }

  void ReadCell() {
    uint32_t column = nextColumn_;
    if (const std::optional<std::string_view> reference = reader_.Attribute("r")) {
      const std::optional<CellPlace> place = ParseCellReference(*reference);
      if (!place) Fail("heeft een ongeldige celverwijzing '" + Excerpt(*reference) + "'");
      if (place->row != row_)
        Fail("heeft cel " + CellName(place->column, place->row) + " in rij " +
             std::to_string(row_));
      column = place->column;
    } else if (column == kMaxColumns) {
      Fail("heeft in rij " + std::to_string(row_) + " meer dan " + std::to_string(kMaxColumns) +
           " kolommen");
    }
    nextColumn_ = column + 1;
    const std::string_view typeName = reader_.Attribute("t").value_or("n");
    const std::optional<CellType> type = ParseCellType(typeName);
    if (!type)
      Fail("heeft in cel " + CellName(column, row_) + " een onbekend celtype '" +
           Excerpt(typeName) + "'");

    // <f> is passed over: the value of the last calculation is in <v>.
    std::string value;
    std::optional<std::string> inlineText;
    const size_t depth = reader_.Depth();
    while (reader_.NextChildOf(depth)) {
      if (reader_.Name() == "v") {
        value += reader_.ReadText();
      } else if (reader_.Name() == "is") {
        inlineText = ReadStringItem(reader_);
      }
    }
    if (!SheetBuilder::Keeps(column)) return;
    PutCell(*type, value, inlineText, column);
  }

  void PutCell(CellType type, std::string_view value, const std::optional<std::string>& inlineText,
               uint32_t column) {
    const std::string_view trimmed = TrimBlanks(value);
    switch (type) {
      case CellType::Number: {
        if (trimmed.empty()) return cells_.PutEmpty(row_, column);
        const std::optional<double> number = ParseNumber(trimmed);
        if (!number)
          Fail("heeft in cel " + CellName(column, row_) + " geen geldig getal: '" +
               Excerpt(trimmed) + "'");
        return cells_.PutNumber(row_, column, *number);
      }
      case CellType::SharedString: {
        if (trimmed.empty()) return cells_.PutEmpty(row_, column);
        const std::optional<size_t> index = ParseIndex(trimmed);
        if (!index || *index >= strings_.Count())
          Fail("verwijst in cel " + CellName(column, row_) + " naar gedeelde tekst '" +
               Excerpt(trimmed) + "', maar de werkmap heeft er " +
               std::to_string(strings_.Count()));
        return PutText(strings_.At(*index), *index, column);
      }
      case CellType::InlineString:
        if (inlineText) return PutText(*inlineText, std::nullopt, column);
        [[fallthrough]];
      case CellType::FormulaString: {
        std::string text;
        AppendUnescaped(value, text);
        return PutText(text, std::nullopt, column);
      }
      case CellType::Date:
        return PutText(value, std::nullopt, column);
      case CellType::Boolean:
        if (trimmed.empty()) return cells_.PutEmpty(row_, column);
        if (trimmed == "0" || trimmed == "false") return cells_.PutBoolean(row_, column, false);
        if (trimmed == "1" || trimmed == "true") return cells_.PutBoolean(row_, column, true);
        Fail("heeft in cel " + CellName(column, row_) + " geen geldige waarheidswaarde: '" +
             Excerpt(trimmed) + "'");
      case CellType::Error:
        break;
    }
    cells_.PutError(row_, column);
  }

  // A text cell: shared string number `shared`, or text the builder keeps.
  void PutText(std::string_view utf8, std::optional<size_t> shared, uint32_t column) {
    if (shared ? !strings_.IsUtf8(*shared) : !IsUtf8(utf8))
      Fail("heeft in cel " + CellName(column, row_) + " tekst die geen geldige UTF-8 is");
    cells_.PutText(row_, column, shared ? strings_.Ref(*shared) : cells_.Keep(utf8));
  }

  [[noreturn]] void Fail(const std::string& reason) const {
    throw WorkbookError("het werkblad " + reason);
  }

  XmlReader reader_;
  std::string_view partName_;
  const SharedStrings& strings_;
  int32_t row_ = 0;          // of the current row, or of the last one
  uint32_t nextColumn_ = 0;  // of a cell without a reference
  SheetBuilder cells_;
};

}  // namespace

SheetBuilder ReadWorksheet(std::string_view document, std::string_view partName,
                           const SharedStrings& strings, size_t fileSize) {
  return WorksheetReader(document, partName, strings, fileSize).Read();
}

}  // namespace vexo::workbook
