#include "search/NumberFormat.h"

#include <string>

#include "search/NumberFormatPlatform.h"

namespace vexo {
namespace {

bool IsBlank(char32_t ch) {
  return ch == U' ' || ch == U'\t';
}
bool IsDigit(char32_t ch) {
  return ch >= U'0' && ch <= U'9';
}

}  // namespace

std::optional<double> ParseNumber(std::u32string_view text, const NumberFormat& format) {
  size_t i = 0;
  const size_t n = text.size();
  auto at = [&](size_t k) { return k < n ? text[k] : U'\0'; };

  std::string canonical;
  while (i < n && IsBlank(text[i])) ++i;
  if (at(i) == U'+' || at(i) == U'-') canonical.push_back(static_cast<char>(text[i++]));

  // Integer part: digits, with group separators once a digit has been seen.
  size_t digits = 0;
  while (i < n) {
    if (IsDigit(text[i])) {
      canonical.push_back(static_cast<char>(text[i]));
      ++digits;
    } else if (digits > 0 && format.groupSeparator && text[i] == *format.groupSeparator) {
      // skipped: it only groups the digits
    } else {
      break;
    }
    ++i;
  }
  if (i < n && text[i] == format.decimalSeparator) {
    canonical.push_back('.');
    ++i;
    while (i < n && IsDigit(text[i])) {
      canonical.push_back(static_cast<char>(text[i++]));
      ++digits;
    }
  }
  if (digits == 0) return std::nullopt;

  if (at(i) == U'e' || at(i) == U'E') {
    size_t k = i + 1;
    std::string exponent = "e";
    if (at(k) == U'+' || at(k) == U'-') exponent.push_back(static_cast<char>(text[k++]));
    const size_t firstDigit = k;
    while (k < n && IsDigit(text[k])) exponent.push_back(static_cast<char>(text[k++]));
    if (k == firstDigit) return std::nullopt;
    canonical += exponent;
    i = k;
  }
  while (i < n && IsBlank(text[i])) ++i;
  if (i != n) return std::nullopt;
  // A value beyond the range of a double is still a number: +-infinity.
  return ParseAsciiNumber(canonical);
}

}  // namespace vexo
