// Which keys the X11 backend borrows for the characters a layout lacks; no
// display needed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "x11/KeymapPlan.h"

namespace vexo::x11 {
namespace {

constexpr Keysym kEuroSign = 0x20ac;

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

}  // namespace
}  // namespace vexo::x11
