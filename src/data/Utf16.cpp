#include "data/Utf16.h"

namespace vexo {
namespace {

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// How many units the character at `at` takes: 2 for a whole pair, else 1.
size_t UnitsAt(std::u16string_view units, size_t at) {
  return IsHigh(units[at]) && at + 1 < units.size() && IsLow(units[at + 1]) ? 2 : 1;
}

}  // namespace

std::u16string ToUtf16(std::u32string_view text) {
  std::u16string units;
  units.reserve(text.size());
  for (char32_t ch : text) {
    if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = 0xFFFD;
    if (ch >= 0x10000) {
      ch -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (ch >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (ch & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(ch));
    }
  }
  return units;
}

std::u32string FromUtf16(std::u16string_view units) {
  std::u32string text;
  text.reserve(units.size());
  for (size_t i = 0; i < units.size();) {
    const char16_t unit = units[i];
    if (UnitsAt(units, i) == 2) {
      text.push_back(0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{units[i + 1]} - 0xDC00));
      i += 2;
      continue;
    }
    text.push_back(IsHigh(unit) || IsLow(unit) ? U'\uFFFD' : char32_t{unit});
    ++i;
  }
  return text;
}

size_t Utf16Offset(std::u16string_view units, size_t characters) {
  size_t at = 0;
  for (size_t character = 0; character < characters && at < units.size(); ++character)
    at += UnitsAt(units, at);
  return at;
}

size_t CharactersBefore(std::u16string_view units, size_t offset) {
  size_t characters = 0;
  for (size_t at = 0; at < offset && at < units.size(); ++characters) at += UnitsAt(units, at);
  return characters;
}

}  // namespace vexo
