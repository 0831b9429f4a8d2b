#include "builder/Collation.h"

namespace vexo::builder {
namespace {

// Plain letters of U+00C0 to U+00FF; an empty entry is no letter (× and ÷).
// clang-format off
constexpr const char32_t* kLatin1Letters[64] = {
    U"a", U"a", U"a", U"a", U"a", U"a", U"ae", U"c",   // C0-C7 À Á Â Ã Ä Å Æ Ç
    U"e", U"e", U"e", U"e", U"i", U"i", U"i",  U"i",   // C8-CF È É Ê Ë Ì Í Î Ï
    U"d", U"n", U"o", U"o", U"o", U"o", U"o",  U"",    // D0-D7 Ð Ñ Ò Ó Ô Õ Ö ×
    U"o", U"u", U"u", U"u", U"u", U"y", U"th", U"ss",  // D8-DF Ø Ù Ú Û Ü Ý Þ ß
    U"a", U"a", U"a", U"a", U"a", U"a", U"ae", U"c",   // E0-E7 à á â ã ä å æ ç
    U"e", U"e", U"e", U"e", U"i", U"i", U"i",  U"i",   // E8-EF è é ê ë ì í î ï
    U"d", U"n", U"o", U"o", U"o", U"o", U"o",  U"",    // F0-F7 ð ñ ò ó ô õ ö ÷
    U"o", U"u", U"u", U"u", U"u", U"y", U"th", U"y",   // F8-FF ø ù ú û ü ý þ ÿ
};
// clang-format on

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
