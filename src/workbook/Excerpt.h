#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vexo::workbook {

// Names, references and values from a workbook as a message quotes them: a
// hostile one may be megabytes long, so only its start, not cut inside a
// UTF-8 sequence.
inline constexpr size_t kExcerptSize = 32;
inline constexpr size_t kPartNameExcerptSize = 128;  // a part's name is a path

inline std::string Excerpt(std::string_view text, size_t limit = kExcerptSize) {
  if (text.size() <= limit) return std::string(text);
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

// A part's name, quoted: 'xl/worksheets/sheet1.xml'.
inline std::string Quoted(std::string_view partName) {
  return "'" + Excerpt(partName, kPartNameExcerptSize) + "'";
}

}  // namespace vexo::workbook
