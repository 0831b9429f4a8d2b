#pragma once

#include <optional>
#include <string_view>

// Which language the user reads: Dutch, as the program always spoke, unless
// the desktop says French or German.
namespace vexo::text {

enum class Language { Dutch, French, German };

// "nl", "fr", "de" and the like (a locale name such as "fr_BE.UTF-8" or
// "de-BE" counts by its first two letters); none for every other language.
std::optional<Language> LanguageNamed(std::string_view name);

// The variables that say the user's language on a POSIX desktop, as they
// are set (empty where not set), and the one that forces Vexo's.
struct LocaleVariables {
  std::string_view vexoLanguage = {};  // VEXO_LANGUAGE: nl, fr or de, for support and tests
  std::string_view language = {};  // LANGUAGE: a list of languages, the first known one wins
  std::string_view lcAll = {};
  std::string_view lcMessages = {};
  std::string_view lang = {};
};

// The language of the messages, as gettext chooses it: LC_ALL, else
// LC_MESSAGES, else LANG names the locale; LANGUAGE's list comes first unless
// that locale is C or POSIX. VEXO_LANGUAGE overrides them all. Dutch where
// nothing names French or German.
Language LanguageFromLocale(const LocaleVariables& variables);

// The same from the environment of this process.
LocaleVariables LocaleVariablesOfThisProcess();

}  // namespace vexo::text
