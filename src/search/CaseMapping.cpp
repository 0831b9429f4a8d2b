#include "search/CaseMapping.h"

namespace vexo {

char32_t ToLower1252(char32_t ch) {
  if ((ch >= U'A' && ch <= U'Z') || (ch >= 0xC0 && ch <= 0xD6) || (ch >= 0xD8 && ch <= 0xDE))
    return ch + 0x20;
  switch (ch) {
    case 0x0160:
      return 0x0161;  // Š
    case 0x0152:
      return 0x0153;  // Œ
    case 0x017D:
      return 0x017E;  // Ž
    case 0x0178:
      return 0x00FF;  // Ÿ
    default:
      return ch;
  }
}

char32_t ToUpper1252(char32_t ch) {
  if ((ch >= U'a' && ch <= U'z') || (ch >= 0xE0 && ch <= 0xF6) || (ch >= 0xF8 && ch <= 0xFE))
    return ch - 0x20;
  switch (ch) {
    case 0x0161:
      return 0x0160;
    case 0x0153:
      return 0x0152;
    case 0x017E:
      return 0x017D;
    case 0x00FF:
      return 0x0178;
    default:
      return ch;
  }
}

std::u32string ToLower1252(std::u32string_view text) {
  std::u32string lower(text);
  for (char32_t& ch : lower) ch = ToLower1252(ch);
  return lower;
}

}  // namespace vexo
