#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

// ASCII as the workbook formats use it in names and numbers: letters compared
// without regard to case (stream and part names), digits of decimal and
// hexadecimal numbers (references, escapes, row numbers). Any other character,
// a byte of UTF-8 included, is left as it is.
namespace vexo::workbook {

constexpr uint32_t AsciiLower(uint32_t c) {
  return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

inline bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return AsciiLower(static_cast<uint8_t>(x)) == AsciiLower(static_cast<uint8_t>(y));
  });
}

inline bool LessIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return AsciiLower(static_cast<uint8_t>(x)) < AsciiLower(static_cast<uint8_t>(y));
  });
}

// The value of `c` as a digit in base 10 or 16 (a to f in either case), or
// nothing.
constexpr std::optional<uint32_t> DigitValue(char c, uint32_t base) {
  if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
  const uint32_t letter = AsciiLower(static_cast<uint8_t>(c));
  if (base == 16 && letter >= 'a' && letter <= 'f') return letter - 'a' + 10;
  return std::nullopt;
}

}  // namespace vexo::workbook
