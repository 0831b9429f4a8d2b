// The user's number separators and locale-free parsing on POSIX systems.
#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>

#include "data/Utf8.h"
#include "search/NumberFormat.h"
#include "search/NumberFormatPlatform.h"

namespace vexo {
namespace {

// One separator as the locale spells it. Its codeset is nearly always UTF-8;
// a plain ASCII separator reads the same in every other codeset we meet.
std::optional<char32_t> SingleCharacter(const char* spelled) {
  if (spelled == nullptr || *spelled == '\0') return std::nullopt;
  const auto text = FromUtf8(spelled);
  if (!text || text->size() != 1) return std::nullopt;
  return (*text)[0];
}

}  // namespace

NumberFormat NumberFormatFromEnvironment() {
  NumberFormat format;
  const locale_t locale = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, "", nullptr);
  if (locale == nullptr) return format;  // an unknown locale name: the C defaults
  if (auto decimal = SingleCharacter(nl_langinfo_l(RADIXCHAR, locale)))
    format.decimalSeparator = *decimal;
  format.groupSeparator = SingleCharacter(nl_langinfo_l(THOUSEP, locale));
  if (format.groupSeparator == format.decimalSeparator) format.groupSeparator.reset();
  freelocale(locale);
  return format;
}

double ParseAsciiNumber(const std::string& canonical) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  return strtod_l(canonical.c_str(), nullptr, cLocale);
}

}  // namespace vexo
