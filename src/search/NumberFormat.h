#pragma once

#include <optional>
#include <string_view>

namespace vexo {

// The separators that the user's regional settings put in numbers.
struct NumberFormat {
  char32_t decimalSeparator = U'.';
  std::optional<char32_t> groupSeparator;  // none under the C locale
};

// The separators of the process environment's LC_NUMERIC (LC_ALL, LC_NUMERIC,
// LANG), read without touching the global locale.
NumberFormat NumberFormatFromEnvironment();

// The general number parser: blanks, an optional sign, digits with group
// separators, one decimal separator, an optional exponent, blanks. Nothing for
// text that is not a number (the empty text included).
std::optional<double> ParseNumber(std::u32string_view text, const NumberFormat& format);

}  // namespace vexo
