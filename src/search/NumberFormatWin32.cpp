// The user's number separators (Regional settings) and locale-free parsing on
// Windows.
#include <windows.h>

#include <locale.h>
#include <stdlib.h>

#include "search/NumberFormat.h"
#include "search/NumberFormatPlatform.h"

namespace vexo {
namespace {

// One separator from the user's settings. Windows allows up to three UTF-16
// units; only a single character outside the surrogates is usable here.
std::optional<char32_t> UserSeparator(LCTYPE which) {
  wchar_t spelled[8] = {};
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, which, spelled, 8);
  // The count includes the terminating null.
  if (length != 2) return std::nullopt;
  const wchar_t ch = spelled[0];
  if (ch >= 0xD800 && ch <= 0xDFFF) return std::nullopt;
  return static_cast<char32_t>(ch);
}

}  // namespace

NumberFormat NumberFormatFromEnvironment() {
  NumberFormat format;
  if (auto decimal = UserSeparator(LOCALE_SDECIMAL)) format.decimalSeparator = *decimal;
  format.groupSeparator = UserSeparator(LOCALE_STHOUSAND);
  if (format.groupSeparator == format.decimalSeparator) format.groupSeparator.reset();
  return format;
}

double ParseAsciiNumber(const std::string& canonical) {
  static const _locale_t cLocale = _create_locale(LC_NUMERIC, "C");
  return _strtod_l(canonical.c_str(), nullptr, cLocale);
}

}  // namespace vexo
