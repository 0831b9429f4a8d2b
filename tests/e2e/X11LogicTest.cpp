// The display-free logic of the X11 backend.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "data/CaseMapping.h"
#include "data/Cp1252.h"
#include "data/Utf8.h"
#include "keystrokes/Keystrokes.h"
#include "keystrokes/Keysyms.h"
#include "x11/KeymapPlan.h"
#include "x11/TypingText.h"
#include "x11/Utf8Locale.h"

namespace vexo::x11 {
namespace {

constexpr Keysym kEuroSign = 0x20ac;

std::u32string PrintableCp1252() {
  std::u32string all;
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    char32_t ch = DecodeCp1252(static_cast<uint8_t>(byte));
    if (IsTypable(ch)) all.push_back(ch);
  }
  return all;
}

TEST(KeymapPlanTest, CasePartnersPairTheLettersOfWindows1252) {
  for (char32_t ch : PrintableCp1252()) {
    if (char32_t partner = CasePartner1252(ch)) {
      EXPECT_EQ(CasePartner1252(partner), ch);
    }
  }
  EXPECT_EQ(CasePartner1252(U'é'), U'É');
  EXPECT_EQ(CasePartner1252(U'Ÿ'), U'ÿ');
  EXPECT_EQ(CasePartner1252(U'œ'), U'Œ');
  for (char32_t caseless : std::u32string(U"×÷ßµ€1 ")) EXPECT_EQ(CasePartner1252(caseless), 0u);
}

// Keycodes 8 to 15, four keysyms each: two levels in each of two groups.
CoreKeymap SmallKeymap() {
  CoreKeymap map;
  map.minKeycode = 8;
  map.symsPerKeycode = 4;
  map.syms = {
      'a',  'A',  0,         0,  // 8
      0xE9, '2',  0,         0,  // 9: é plain, as on AZERTY
      'e',  'E',  kEuroSign, 0,  // 10: € only in the second group
      'z',  'Z',  0,         0,  // 11
      0xEA, 0xCA, 0,         0,  // 12: ê Ê, left by an earlier run
      0,    0,    0,         0,  // 13: free
      0,    0,    0,         0,  // 14: free
      'q',  'Q',  0,         0,  // 15
  };
  return map;
}

TEST(KeymapPlanTest, MissingCharactersGetFreeKeysTwoToAKey) {
  struct Case {
    std::u32string characters;
    std::vector<KeymapAddition> additions;
    std::u32string unplaced;
  };
  const Case cases[] = {
      // Present on the first two levels (also on a key left behind earlier).
      {U"aAé2êÊ", {}, U""},
      // A letter brings its other case along, whichever of the two is asked for.
      {U"ü", {{14, 0xFC, 0xDC}}, U""},
      {U"Üü", {{14, 0xFC, 0xDC}}, U""},
      {U"Ÿ", {{14, 0xFF, 0x13BE}}, U""},
      // Caseless characters share a key; € counts as missing behind AltGr.
      {U"€×ß", {{14, kEuroSign, 0xD7}, {13, 0xDF, 0}}, U""},
      // Three keys needed, two free.
      {U"üöa€", {{14, 0xFC, 0xDC}, {13, 0xF6, 0xD6}}, U"€"},
      {U"üöà", {{14, 0xFC, 0xDC}, {13, 0xF6, 0xD6}}, U"àÀ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.characters.begin(), c.characters.end()));
    KeymapPlan plan = PlanKeymapAdditions(SmallKeymap(), c.characters);
    EXPECT_EQ(plan.additions, c.additions);
    EXPECT_EQ(plan.unplaced, c.unplaced);
  }
}

TEST(KeymapPlanTest, AFullKeyboardPlacesNothing) {
  CoreKeymap map;
  map.symsPerKeycode = 2;
  map.syms = {'a', 'A', 'b', 'B'};
  KeymapPlan plan = PlanKeymapAdditions(map, U"aé");
  EXPECT_TRUE(plan.additions.empty());
  EXPECT_EQ(plan.unplaced, U"éÉ");
}

TEST(TypingTextTest, TheKeymapIsPlannedForEachCharacterOnce) {
  EXPECT_EQ(DistinctCharacters(U"Sint-Pieters-Leeuw"), U"Sint-PersLuw");
  EXPECT_EQ(DistinctCharacters(U"Liège"), U"Liège");
  EXPECT_EQ(DistinctCharacters(U""), U"");
}

TEST(TypingTextTest, ABatchStopsAtItsLimitAndBeforeTheFirstCharacterWithoutAKey) {
  struct Case {
    std::u32string rest;
    std::u32string keyless;
    size_t limit;
    size_t batch;
  };
  const Case cases[] = {
      {U"Liège", U"", 8, 5},
      {U"Sint-Pieters-Leeuw", U"", 8, 8},
      {U"Liège", U"è", 8, 2},
      {U"ège", U"è", 8, 0},
      {U"Liège", U"L", 8, 0},
      {U"", U"", 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.rest) + " without keys for " + ToUtf8(c.keyless));
    EXPECT_EQ(NextTypingBatch(c.rest, c.keyless, c.limit), c.batch);
  }
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
 public:
  ScopedEnvironment() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
    setlocale(LC_ALL, "");
  }
  static std::string Get(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "<unset>";
  }

 private:
  static constexpr const char* kNames[] = {
      "LC_ALL",         "LC_CTYPE",   "LANG",     "LC_COLLATE",  "LC_MESSAGES",
      "LC_MONETARY",    "LC_NUMERIC", "LC_TIME",  "LC_ADDRESS",  "LC_IDENTIFICATION",
      "LC_MEASUREMENT", "LC_NAME",    "LC_PAPER", "LC_TELEPHONE"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(Utf8LocaleTest, RecognisesUtf8Locales) {
  EXPECT_TRUE(IsUtf8Locale("C.UTF-8"));
  EXPECT_FALSE(IsUtf8Locale("C"));
  EXPECT_FALSE(IsUtf8Locale("xx_NOWHERE.UTF-8"));  // not installed
}

TEST(Utf8LocaleTest, ANonUtf8LcAllGivesWayForTheCharacterTypeOnly) {
  ScopedEnvironment environment;
  setenv("LC_ALL", "C", 1);
  EnsureUtf8Ctype();
  EXPECT_EQ(ScopedEnvironment::Get("LC_ALL"), "<unset>");
  EXPECT_EQ(ScopedEnvironment::Get("LC_CTYPE"), "C.UTF-8");
  EXPECT_EQ(ScopedEnvironment::Get("LC_NUMERIC"), "C");
  EXPECT_TRUE(IsUtf8Locale(setlocale(LC_CTYPE, nullptr)));
}

TEST(Utf8LocaleTest, AUtf8EnvironmentIsLeftAlone) {
  ScopedEnvironment environment;
  setenv("LANG", "C.UTF-8", 1);
  setenv("LC_NUMERIC", "C", 1);
  EnsureUtf8Ctype();
  EXPECT_EQ(ScopedEnvironment::Get("LC_CTYPE"), "<unset>");
  EXPECT_EQ(ScopedEnvironment::Get("LANG"), "C.UTF-8");
  EXPECT_TRUE(IsUtf8Locale(setlocale(LC_CTYPE, nullptr)));

  unsetenv("LANG");  // nothing set at all means the C locale
  EnsureUtf8Ctype();
  EXPECT_EQ(ScopedEnvironment::Get("LC_CTYPE"), "C.UTF-8");
}

}  // namespace
}  // namespace vexo::x11
