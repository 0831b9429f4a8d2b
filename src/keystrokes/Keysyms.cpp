#include "keystrokes/Keysyms.h"

#include <array>
#include <utility>

namespace vexo {
namespace {

constexpr Keysym kUnicodeKeysymBase = 0x01000000;

// The Windows-1252 characters beyond Latin-1 that X names with a classic keysym.
constexpr std::array<std::pair<char32_t, Keysym>, 22> kLegacyKeysyms = {{
    {U'\u0160', 0x01a9}, {U'\u017D', 0x01ae}, {U'\u0161', 0x01b9}, {U'\u017E', 0x01be},
    {U'\u0152', 0x13bc}, {U'\u0153', 0x13bd}, {U'\u0178', 0x13be}, {U'\u0192', 0x08f6},
    {U'\u2014', 0x0aa9}, {U'\u2013', 0x0aaa}, {U'\u2026', 0x0aae}, {U'\u2122', 0x0ac9},
    {U'\u2018', 0x0ad0}, {U'\u2019', 0x0ad1}, {U'\u201C', 0x0ad2}, {U'\u201D', 0x0ad3},
    {U'\u2030', 0x0ad5}, {U'\u2020', 0x0af1}, {U'\u2021', 0x0af2}, {U'\u201A', 0x0afd},
    {U'\u201E', 0x0afe}, {U'\u20AC', 0x20ac},
}};

bool IsLatin1Keysym(Keysym sym) {
  return (sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF);
}

}  // namespace

Keysym KeysymForCharacter(char32_t ch) {
  if (IsLatin1Keysym(ch)) return ch;
  for (const auto& [legacyCh, sym] : kLegacyKeysyms) {
    if (legacyCh == ch) return sym;
  }
  return kUnicodeKeysymBase + ch;
}

char32_t CharacterForKeysym(Keysym sym) {
  if (IsLatin1Keysym(sym)) return sym;
  if (sym > kUnicodeKeysymBase && sym <= kUnicodeKeysymBase + 0x10FFFF) {
    return sym - kUnicodeKeysymBase;
  }
  for (const auto& [ch, legacySym] : kLegacyKeysyms) {
    if (legacySym == sym) return ch;
  }
  return 0;
}

}  // namespace vexo
