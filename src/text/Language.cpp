/*
 * Picks the text language from locale environment variables. A recognised VEXO_LANGUAGE value wins
 * outright. Otherwise the first non-empty value of LC_ALL, LC_MESSAGES and LANG is taken, and an
 * empty, C, POSIX or C.* locale gives Dutch without consulting LANGUAGE. Before that locale's own
 * first two letters are tried, the colon-separated LANGUAGE list is tried in order. Anything
 * unrecognised falls back to Dutch.
 */
#include "text/Language.h"

#include <cstdlib>

namespace vexo::text {
namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}

bool IsPlainC(std::string_view locale) {
  return locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

}  // namespace

std::optional<Language> LanguageNamed(std::string_view name) {
  // Examples: "nl", "NL_be" and "fr.UTF-8" match, while "nld" and "fra" fail because their third
  // character is no separator.
  if (name.size() < 2) return std::nullopt;
  // "fr" alone, or followed by a territory, a code set or a modifier.
  if (name.size() > 2 && name[2] != '_' && name[2] != '-' && name[2] != '.' && name[2] != '@')
    return std::nullopt;
  const char first = Lower(name[0]);
  const char second = Lower(name[1]);
  if (first == 'n' && second == 'l') return Language::Dutch;
  if (first == 'f' && second == 'r') return Language::French;
  if (first == 'd' && second == 'e') return Language::German;
  return std::nullopt;
}

Language LanguageFromLocale(const LocaleVariables& variables) {
  if (const auto forced = LanguageNamed(variables.vexoLanguage)) return *forced;
  std::string_view locale = variables.lcAll;
  if (locale.empty()) locale = variables.lcMessages;
  if (locale.empty()) locale = variables.lang;
  if (IsPlainC(locale)) return Language::Dutch;
  for (std::string_view list = variables.language; !list.empty();) {
    const size_t colon = list.find(':');
    if (const auto listed = LanguageNamed(list.substr(0, colon))) return *listed;
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  // With LANG=fr_BE.UTF-8, no LC_ALL or LC_MESSAGES, and LANGUAGE=es:de, the list yields German
  // before the locale is reached. With LANGUAGE unset, the same LANG gives French.
  return LanguageNamed(locale).value_or(Language::Dutch);
}

LocaleVariables LocaleVariablesOfThisProcess() {
  return {Variable("VEXO_LANGUAGE"), Variable("LANGUAGE"), Variable("LC_ALL"),
          Variable("LC_MESSAGES"), Variable("LANG")};
}

}  // namespace vexo::text
