// Which language the user reads, from the locale's variables.
#include <gtest/gtest.h>

#include "text/Language.h"

namespace vexo::text {
namespace {

TEST(LanguageTest, NamesCountByTheirFirstTwoLetters) {
  EXPECT_EQ(LanguageNamed("fr"), Language::French);
  EXPECT_EQ(LanguageNamed("fr_BE.UTF-8"), Language::French);
  EXPECT_EQ(LanguageNamed("de-BE"), Language::German);
  EXPECT_EQ(LanguageNamed("NL_be"), Language::Dutch);
  EXPECT_EQ(LanguageNamed("de@euro"), Language::German);
  EXPECT_EQ(LanguageNamed("en_US.UTF-8"), std::nullopt);
  EXPECT_EQ(LanguageNamed("fur"), std::nullopt) << "Friulian is no French";
  EXPECT_EQ(LanguageNamed("f"), std::nullopt);
  EXPECT_EQ(LanguageNamed(""), std::nullopt);
}

TEST(LanguageTest, TheLocaleChoosesAsGettextDoesAndDutchStaysTheRest) {
  struct Case {
    LocaleVariables variables;
    Language expected;
  };
  const Case cases[] = {
      {{}, Language::Dutch},
      {{.lang = "fr_BE.UTF-8"}, Language::French},
      {{.lang = "de_BE.UTF-8"}, Language::German},
      {{.lang = "nl_BE.UTF-8"}, Language::Dutch},
      {{.lang = "en_GB.UTF-8"}, Language::Dutch},
      {{.lang = "C.UTF-8"}, Language::Dutch},
      // LC_ALL over LC_MESSAGES over LANG.
      {{.lcAll = "de_DE.UTF-8", .lcMessages = "fr_FR", .lang = "nl_BE"}, Language::German},
      {{.lcMessages = "fr_FR", .lang = "nl_BE"}, Language::French},
      // LANGUAGE's list first, its first known language; not under the C locale.
      {{.language = "fr_BE:nl", .lang = "nl_BE.UTF-8"}, Language::French},
      {{.language = "en:de", .lang = "fr_BE.UTF-8"}, Language::German},
      {{.language = "en", .lang = "fr_BE.UTF-8"}, Language::French},
      {{.language = "fr", .lang = "C"}, Language::Dutch},
      {{.language = "fr"}, Language::Dutch},
      // VEXO_LANGUAGE over everything, when it names one of ours.
      {{.vexoLanguage = "de", .language = "fr", .lang = "fr_BE.UTF-8"}, Language::German},
      {{.vexoLanguage = "fr"}, Language::French},
      {{.vexoLanguage = "it", .lang = "fr_BE.UTF-8"}, Language::French},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variables.vexoLanguage) + "|" + std::string(c.variables.language) +
                 "|" + std::string(c.variables.lcAll) + "|" + std::string(c.variables.lcMessages) +
                 "|" + std::string(c.variables.lang));
    EXPECT_EQ(LanguageFromLocale(c.variables), c.expected);
  }
}

}  // namespace
}  // namespace vexo::text
