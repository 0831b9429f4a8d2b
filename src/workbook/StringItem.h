#pragma once

#include <string>
#include <string_view>

#include "workbook/XmlReader.h"

// Strings as SpreadsheetML stores them: in string items (<si> in the shared
// strings, <is> in a cell), in plain or rich text runs, with Excel's escapes.
namespace vexo::workbook {

// The text of the string item whose StartElement the reader has just given:
// its <t> directly or in rich text runs <r><t>, concatenated, without the
// phonetic runs <rPh> (readings of East Asian text). Reads up to and including
// the item's EndElement. UTF-8, as stored.
std::string ReadStringItem(XmlReader& reader);

// Characters XML cannot hold are stored as _xHHHH_ (hexadecimal UTF-16), and a
// literal "_x" of that form has its underscore escaped as _x005F_. Appends
// `text` with these escapes replaced; a surrogate stays as it was written.
void AppendUnescaped(std::string_view text, std::string& out);

}  // namespace vexo::workbook
