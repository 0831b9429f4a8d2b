/*
 * Turns each language's entry table into an array of texts indexed by key, and answers lookups in
 * the one language set for the whole process. Text reads the catalogue of the language in use and
 * returns an empty string for a key outside the array. Format runs that text through FormatText,
 * which swaps numbered placeholders for the values given.
 */
#include "text/Catalogue.h"

#include <atomic>

namespace vexo::text {

// Each language's file.
std::span<const Entry> DutchEntries();
std::span<const Entry> FrenchEntries();
std::span<const Entry> GermanEntries();

namespace {

// A key at or beyond kKeyCount is skipped, and a key given twice keeps its later text. A key that
// no table gives stays an empty view.
Catalogue Build(std::span<const Entry> entries, const Catalogue* fallback) {
  Catalogue catalogue{};
  if (fallback != nullptr) catalogue = *fallback;
  for (const Entry& entry : entries) {
    const auto index = static_cast<size_t>(entry.key);
    if (index < kKeyCount) catalogue[index] = entry.text;
  }
  return catalogue;
}

std::atomic<Language> inUse{Language::Dutch};

}  // namespace

std::span<const Entry> EntriesOf(Language language) {
  switch (language) {
    case Language::French:
      return FrenchEntries();
    case Language::German:
      return GermanEntries();
    case Language::Dutch:
      break;
  }
  return DutchEntries();
}

const Catalogue& CatalogueOf(Language language) {
  // The first call builds all three catalogues, Dutch first because the others copy it. Static
  // local initialization runs this only once, even when threads race.
  static const Catalogue dutch = Build(DutchEntries(), nullptr);
  static const Catalogue french = Build(FrenchEntries(), &dutch);
  static const Catalogue german = Build(GermanEntries(), &dutch);
  switch (language) {
    case Language::French:
      return french;
    case Language::German:
      return german;
    case Language::Dutch:
      break;
  }
  return dutch;
}

void UseLanguage(Language language) {
  inUse.store(language);
}

Language LanguageInUse() {
  return inUse.load();
}

std::string Text(Key key) {
  const auto index = static_cast<size_t>(key);
  return index < kKeyCount ? std::string(CatalogueOf(LanguageInUse())[index]) : std::string();
}

std::string FormatText(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // "{n}" with n from 1 to 9 names a value; anything else is the text's own.
    if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' &&
        text[i + 2] == '}') {
      // With values {"a", "b"}, "{2}" gives n = 1 and so "b", while "{5}" finds no value and is
      // copied as typed.
      const auto n = static_cast<size_t>(text[i + 1] - '1');
      if (n < values.size()) {
        out += *(values.begin() + n);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string Format(Key key, std::initializer_list<std::string_view> values) {
  return FormatText(Text(key), values);
}

}  // namespace vexo::text
