#include "x11/Utf8Locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace vexo::x11 {

namespace {

constexpr const char* kFallbackUtf8Locale = "C.UTF-8";

// The categories that LC_ALL overrides, apart from LC_CTYPE.
constexpr const char* kOtherCategories[] = {
    "LC_COLLATE",        "LC_MESSAGES",    "LC_MONETARY", "LC_NUMERIC", "LC_TIME",     "LC_ADDRESS",
    "LC_IDENTIFICATION", "LC_MEASUREMENT", "LC_NAME",     "LC_PAPER",   "LC_TELEPHONE"};

bool NonEmpty(const char* value) {
  return value != nullptr && *value != '\0';
}

// The LC_CTYPE that setlocale(LC_ALL, "") would choose, by POSIX precedence.
const char* EffectiveCtype() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (NonEmpty(value)) return value;
  }
  return "C";
}

}  // namespace

bool IsUtf8Locale(const char* name) {
  locale_t loc = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return false;
  const char* codeset = nl_langinfo_l(CODESET, loc);
  bool utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  freelocale(loc);
  return utf8;
}

void EnsureUtf8Ctype() {
  if (!IsUtf8Locale(EffectiveCtype())) {
    const char* all = std::getenv("LC_ALL");
    if (NonEmpty(all)) {
      std::string previous = all;
      for (const char* category : kOtherCategories) setenv(category, previous.c_str(), 1);
      unsetenv("LC_ALL");
    }
    setenv("LC_CTYPE", kFallbackUtf8Locale, 1);
  }
  setlocale(LC_CTYPE, "");
}

}  // namespace vexo::x11
