/*
 * Converts between Windows-1252 bytes and Unicode code points: bytes outside 0x80 to 0x9F equal
 * their code point, and that range goes through a 32-entry table, which encoding searches one
 * entry at a time.
 */
#include "data/Cp1252.h"

#include <array>

namespace vexo {
namespace {

// 0x80 to 0x9F differ from Latin-1; the undefined ones map to themselves.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

char32_t DecodeCp1252(uint8_t byte) {
  // The index runs from 0 to 31, so byte 0x80 reads entry 0.
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80u];
  return byte;
}

std::optional<uint8_t> EncodeCp1252(char32_t ch) {
  // Code points 0x80 to 0x9F fall through to the table, so U+0081 encodes only because entry 1
  // holds it, giving 0x81.
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<uint8_t>(ch);
  for (size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == ch) return static_cast<uint8_t>(0x80 + i);
  // U+0080, for one, is in no entry and has no byte.
  return std::nullopt;
}

std::u32string DecodeCp1252(std::string_view bytes) {
  std::u32string text;
  text.reserve(bytes.size());
  // The cast keeps bytes above 0x7F from turning negative where char is signed.
  for (char byte : bytes) text.push_back(DecodeCp1252(static_cast<uint8_t>(byte)));
  return text;
}

}  // namespace vexo
