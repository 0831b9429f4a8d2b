#include "workbook/StringItem.h"

#include <cstdint>
#include <optional>

#include "data/Utf8.h"
#include "workbook/Ascii.h"

namespace vexo::workbook {
namespace {

constexpr size_t kEscapeSize = 7;  // _xHHHH_

// The code unit of an escape at the start of `text`.
std::optional<uint32_t> EscapedUnit(std::string_view text) {
  if (text.size() < kEscapeSize || text[0] != '_' || text[1] != 'x' || text[6] != '_')
    return std::nullopt;
  uint32_t unit = 0;
  for (const char c : text.substr(2, 4)) {
    const std::optional<uint32_t> digit = DigitValue(c, 16);
    if (!digit) return std::nullopt;
    unit = unit * 16 + *digit;
  }
  return unit;
}

// The text of every <t> inside the element just started, escapes replaced,
// but not of those in phonetic runs: a <t> of the item's own, or of a rich
// text run <r>, or deeper.
void AppendTexts(XmlReader& reader, std::string& text) {
  const size_t depth = reader.Depth();
  while (reader.NextChildOf(depth)) {
    if (reader.Name() == "t") {
      AppendUnescaped(reader.ReadText(), text);  // escapes may span the pieces of its text
    } else if (reader.Name() != "rPh") {
      AppendTexts(reader, text);
    }
  }
}

}  // namespace

void AppendUnescaped(std::string_view text, std::string& out) {
  size_t from = 0;
  for (size_t at = text.find("_x"); at != std::string_view::npos; at = text.find("_x", at)) {
    const std::optional<uint32_t> unit = EscapedUnit(text.substr(at));
    if (!unit || (*unit >= 0xD800 && *unit <= 0xDFFF)) {
      ++at;
      continue;
    }
    out.append(text.substr(from, at - from));
    AppendUtf8(static_cast<char32_t>(*unit), out);
    at += kEscapeSize;
    from = at;
  }
  out.append(text.substr(from));
}

std::string ReadStringItem(XmlReader& reader) {
  std::string text;
  AppendTexts(reader, text);
  return text;
}

}  // namespace vexo::workbook
