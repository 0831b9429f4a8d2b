// Every language has every text once, with the same values put in.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "text/Catalogue.h"

namespace vexo::text {
namespace {

constexpr Language kLanguages[] = {Language::Dutch, Language::French, Language::German};

std::string NameOf(Language language) {
  switch (language) {
    case Language::French:
      return "French";
    case Language::German:
      return "German";
    case Language::Dutch:
      break;
  }
  return "Dutch";
}

// The "{n}" a text puts values in.
std::multiset<char> Placeholders(std::string_view text) {
  std::multiset<char> found;
  for (size_t i = 0; i + 2 < text.size(); ++i)
    if (text[i] == '{' && text[i + 1] >= '1' && text[i + 1] <= '9' && text[i + 2] == '}')
      found.insert(text[i + 1]);
  return found;
}

TEST(CatalogueTest, EveryLanguageGivesEveryKeyOnceWithTheSameValues) {
  const Catalogue& dutch = CatalogueOf(Language::Dutch);
  for (const Language language : kLanguages) {
    SCOPED_TRACE(NameOf(language));
    std::vector<int> seen(kKeyCount, 0);
    for (const Entry& entry : EntriesOf(language)) {
      ASSERT_LT(static_cast<size_t>(entry.key), kKeyCount);
      ++seen[static_cast<size_t>(entry.key)];
    }
    for (size_t key = 0; key < kKeyCount; ++key) {
      EXPECT_EQ(seen[key], 1) << "key " << key << " given " << seen[key] << " times";
      const std::string_view text = CatalogueOf(language)[key];
      // No text is empty.
      EXPECT_FALSE(text.empty()) << "key " << key;
      EXPECT_EQ(Placeholders(text), Placeholders(dutch[key])) << "key " << key << ": " << text;
    }
  }
}

TEST(CatalogueTest, TheLanguageInUseGivesTheTextsAndFormatPutsValuesIn) {
  {
    const ScopedLanguage french(Language::French);
    EXPECT_EQ(Text(Key::Caption), "Codes postaux belges");
    EXPECT_EQ(Format(Key::FocusNotBack, {"500"}),
              "la fenêtre précédente n'a pas repris le focus en 500 ms");
  }
  EXPECT_EQ(LanguageInUse(), Language::Dutch) << "the language before comes back";
  EXPECT_EQ(Text(Key::Caption), "Belgische postnummers");
  // Values in any order, each as often as named; what is no placeholder stays.
  EXPECT_EQ(FormatText("{2} na {1}, {1} {x} {0} {3}", {"a", "b"}), "b na a, a {x} {0} {3}");
  EXPECT_EQ(FormatText("einde {", {"a"}), "einde {");
}

}  // namespace
}  // namespace vexo::text
