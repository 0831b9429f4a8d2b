#include "builder/Collation.h"

namespace vexo::builder {
namespace {

// Plain letters of U+00C0 to U+00FF; an empty entry is no letter (× and ÷).
constexpr const char32_t* kLatin1Letters[64] = {
    U"a", U"a", U"a", U"a", U"a",  U"a",  U"ae", U"c", U"e", U"e", U"e",  U"e", U"i",
    U"i", U"i", U"i", U"d", U"n",  U"o",  U"o",  U"o", U"o", U"o", U"",   U"o", U"u",
    U"u", U"u", U"u", U"y", U"th", U"ss", U"a",  U"a", U"a", U"a", U"a",  U"a", U"ae",
    U"c", U"e", U"e", U"e", U"e",  U"i",  U"i",  U"i", U"i", U"d", U"n",  U"o", U"o",
    U"o", U"o", U"o", U"",  U"o",  U"u",  U"u",  U"u", U"u", U"y", U"th", U"y",
};

}  // namespace

std::u32string PlainLetters(char32_t ch) {
  if (ch >= U'A' && ch <= U'Z') return std::u32string(1, ch + (U'a' - U'A'));
  if (ch >= 0xC0 && ch <= 0xFF) {
    const std::u32string plain = kLatin1Letters[ch - 0xC0];
    if (!plain.empty()) return plain;
    return std::u32string(1, ch);
  }
  switch (ch) {
    case 0x0160:
    case 0x0161:
      return U"s";  // Š š
    case 0x017D:
    case 0x017E:
      return U"z";  // Ž ž
    case 0x0152:
    case 0x0153:
      return U"oe";  // Œ œ
    case 0x0178:
      return U"y";  // Ÿ
    default:
      return std::u32string(1, ch);
  }
}

std::u32string CollationKey(std::u32string_view name) {
  std::u32string key;
  key.reserve(name.size());
  for (char32_t ch : name) key += PlainLetters(ch);
  return key;
}

std::optional<char32_t> SectionLetter(char32_t ch) {
  const std::u32string plain = PlainLetters(ch);
  const char32_t first = plain.front();
  if (first >= U'a' && first <= U'z') return first - (U'a' - U'A');
  return std::nullopt;
}

}  // namespace vexo::builder
