#include "workbook/StringItem.h"

#include <cstdint>
#include <optional>

#include "data/Utf8.h"

namespace vexo::workbook {
namespace {

constexpr size_t kEscapeSize = 7;  // _xHHHH_

// The code unit of an escape at the start of `text`.
std::optional<uint32_t> EscapedUnit(std::string_view text) {
  if (text.size() < kEscapeSize || text[0] != '_' || text[1] != 'x' || text[6] != '_')
    return std::nullopt;
  uint32_t unit = 0;
  for (size_t i = 2; i < 6; ++i) {
    const char c = text[i];
    uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else {
      return std::nullopt;
    }
    unit = unit * 16 + digit;
  }
  return unit;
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
  const size_t itemDepth = reader.Depth();
  size_t phoneticDepth = 0;  // of the open <rPh>, if any
  size_t textDepth = 0;      // of the open <t> that counts, if any
  std::string text;
  std::string run;  // one <t>: escapes may span the pieces its text comes in
  while (true) {
    switch (reader.Next()) {
      case XmlReader::Token::StartElement:
        if (phoneticDepth == 0 && textDepth == 0) {
          if (reader.Name() == "rPh") {
            phoneticDepth = reader.Depth();
          } else if (reader.Name() == "t") {
            textDepth = reader.Depth();
            run.clear();
          }
        }
        break;
      case XmlReader::Token::Text:
        if (textDepth != 0 && reader.Depth() == textDepth) run += reader.Text();
        break;
      case XmlReader::Token::EndElement:
        if (reader.Depth() + 1 == textDepth) {
          textDepth = 0;
          AppendUnescaped(run, text);
        } else if (reader.Depth() + 1 == phoneticDepth) {
          phoneticDepth = 0;
        } else if (reader.Depth() + 1 == itemDepth) {
          return text;
        }
        break;
      case XmlReader::Token::End:
        // The reader refuses a document that ends inside an element.
        return text;
    }
  }
}

}  // namespace vexo::workbook
