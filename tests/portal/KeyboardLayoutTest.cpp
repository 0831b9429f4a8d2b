// What Vexo sends on a keyboard map to type each character through the
// RemoteDesktop portal: the keysym the desktop can press (the first key of the
// active group, levels 1 to 3, locks left as they are, as measured on GNOME and
// KDE), or, for an input method, the key (evdev code) and the Shift and AltGr
// held with it, as xkbcommon computes what the application receives.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "XkbKeymaps.h"
#include "keystrokes/Keystrokes.h"
#include "portal/KeyEvents.h"
#include "portal/KeyboardLayout.h"

namespace vexo::portal {
namespace {

constexpr uint32_t kShift = 1u << 0;  // the real modifiers' places in these maps
constexpr uint32_t kLock = 1u << 1;
constexpr uint8_t kNone = 0;
constexpr uint8_t S = kShiftHeld;
constexpr uint8_t G = kAltGrHeld;

std::unique_ptr<KeyboardLayout> Layout(const char* layouts, const char* variants = "") {
  const std::string text = test::KeymapText(layouts, variants);
  EXPECT_FALSE(text.empty()) << "no xkb data for " << layouts;
  return KeyboardLayout::FromKeymapText(text);
}

struct KeysymCase {
  char32_t c;
  std::optional<uint32_t> keysym;
  const char* why;
};

void CheckKeysyms(const KeyboardLayout& layout, KeyboardState state, std::initializer_list<KeysymCase> cases) {
  for (const KeysymCase& c : cases)
    EXPECT_EQ(layout.KeysymFor(c.c, state), c.keysym) << c.why << " U+" << std::hex
                                                       << uint32_t{c.c};
}

TEST(KeyboardLayoutKeysyms, UsLayoutTypesItsTwoLevelsAndNothingElse) {
  const auto us = Layout("us");
  ASSERT_NE(us, nullptr);
  CheckKeysyms(*us, {}, {{U'a', 0x61, "base level"},
                  {U'A', 0x41, "Shift"},
                  {U'1', 0x31, "digit"},
                  {U'~', 0x7e, "Shift on a symbol key"},
                  {U' ', 0x20, "space"},
                  {U'é', std::nullopt, "not on the layout"},
                  {U'Ł', std::nullopt, "not on the layout"},
                  {U'\u00a0', std::nullopt, "no-break space: not on the layout"}});
}

TEST(KeyboardLayoutKeysyms, BelgianLayoutTypesThreeLevelsNotTheFourthNorDeadKeys) {
  const auto be = Layout("be");
  ASSERT_NE(be, nullptr);
  CheckKeysyms(*be, {}, {{U'é', 0xe9, "base level"},
                  {U'1', 0x31, "Shift on the top row"},
                  {U'@', 0x40, "AltGr"},
                  {U'€', 0x20ac, "AltGr, as XK_EuroSign: the Unicode keysym would be dropped"},
                  {U'Æ', std::nullopt, "fourth level: pressed without modifiers it gives q"},
                  {U'°', std::nullopt, "on key 11's fourth level before key 12's second"},
                  {U'ê', std::nullopt, "only through a dead key"},
                  {U'É', std::nullopt, "only with Caps Lock"}});
}

TEST(KeyboardLayoutKeysyms, CapsLockIsAnsweredWithTheOtherCase) {
  const auto be = Layout("be");
  ASSERT_NE(be, nullptr);
  const KeyboardState caps{0, kLock};
  CheckKeysyms(*be, caps, {{U'a', 0x41, "A under Caps Lock gives a"},
                    {U'A', 0x61, "a under Caps Lock gives A"},
                    {U'1', 0x31, "digits do not care"},
                    {U'@', 0x40, "AltGr does not care"},
                    {U'é', std::nullopt, "Caps Lock makes it É, and É has no key"},
                    {U'ß', std::nullopt, "Caps Lock makes it ẞ"}});
}

TEST(KeyboardLayoutKeysyms, OnlyTheActiveGroupCounts) {
  const auto both = Layout("be,us");
  ASSERT_NE(both, nullptr);
  CheckKeysyms(*both, {0, 0}, {{U'é', 0xe9, "the Belgian group"}, {U'1', 0x31, "digit"}});
  CheckKeysyms(*both, {1, 0}, {{U'é', std::nullopt, "not in the US group"}, {U'a', 0x61, "letter"}});
}

struct Case {
  char32_t c;
  std::optional<KeyPress> key;
  const char* why;
};

void Check(const KeyboardLayout& layout, KeyboardState state, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    const std::optional<KeyPress> got = layout.KeyFor(c.c, state);
    EXPECT_EQ(got.has_value(), c.key.has_value()) << c.why << " U+" << std::hex << uint32_t{c.c};
    if (got && c.key) {
      EXPECT_TRUE(*got == *c.key) << c.why << ": key " << got->code << " held " << int{got->held};
    }
  }
}

TEST(KeyboardLayoutKeys, UsLayoutHasTwoLevels) {
  const auto us = Layout("us");
  ASSERT_NE(us, nullptr);
  Check(*us, {}, {{U'a', KeyPress{30, kNone}, "base level"},
                  {U'A', KeyPress{30, S}, "Shift"},
                  {U'1', KeyPress{2, kNone}, "digit on the top row, not the keypad"},
                  {U'~', KeyPress{41, S}, "Shift on a symbol key"},
                  {U' ', KeyPress{57, kNone}, "space"},
                  {U'\t', KeyPress{15, kNone}, "the Tab"},
                  {U'é', std::nullopt, "not on the layout"},
                  {U'Ł', std::nullopt, "not on the layout"},
                  {U'\u00a0', std::nullopt, "no-break space: not on the layout"}});
  EXPECT_EQ(us->ModifierCode(kShiftHeld, {}), 42u);
}

TEST(KeyboardLayoutKeys, BelgianLayoutTypesFourLevelsButNotDeadKeys) {
  const auto be = Layout("be");
  ASSERT_NE(be, nullptr);
  Check(*be, {}, {{U'é', KeyPress{3, kNone}, "base level"},
                  {U'1', KeyPress{2, S}, "Shift on the top row"},
                  {U'-', KeyPress{13, kNone}, "the hyphen of Céroux-Mousty"},
                  {U'a', KeyPress{16, kNone}, "AZERTY"},
                  {U'@', KeyPress{3, G}, "AltGr"},
                  {U'€', KeyPress{18, G}, "AltGr+E"},
                  {U'Æ', KeyPress{30, S | G}, "the fourth level: Shift and AltGr"},
                  {U'°', KeyPress{12, S}, "Shift on key 12 before AltGr+Shift on key 11"},
                  {U'ê', std::nullopt, "only through a dead key"},
                  {U'É', std::nullopt, "only with Caps Lock"}});
  EXPECT_EQ(be->ModifierCode(kShiftHeld, {}), 42u);
  EXPECT_EQ(be->ModifierCode(kAltGrHeld, {}), 100u) << "the right Alt is AltGr";
}

TEST(KeyboardLayoutKeys, CapsLockIsAnsweredWithShiftWhereItTurnsTheCase) {
  const auto be = Layout("be");
  ASSERT_NE(be, nullptr);
  const KeyboardState caps{0, kLock};
  Check(*be, caps, {{U'a', KeyPress{16, S}, "Shift turns Caps Lock's A back into a"},
                    {U'A', KeyPress{16, kNone}, "Caps Lock alone gives A"},
                    {U'1', KeyPress{2, S}, "digits do not care"},
                    {U'@', KeyPress{3, G}, "AltGr does not care"},
                    {U'É', KeyPress{3, kNone}, "Caps Lock makes é an É"},
                    {U'é', std::nullopt, "Caps Lock makes it É, and Shift gives 2"}});
}

TEST(KeyboardLayoutKeys, OnlyTheActiveGroupCounts) {
  const auto both = Layout("be,us");
  ASSERT_NE(both, nullptr);
  Check(*both, {0, 0}, {{U'é', KeyPress{3, kNone}, "the Belgian group"},
                        {U'1', KeyPress{2, S}, "Belgian digit"}});
  Check(*both, {1, 0}, {{U'é', std::nullopt, "not in the US group"},
                        {U'1', KeyPress{2, kNone}, "US digit"},
                        {U'a', KeyPress{30, kNone}, "QWERTY"}});
}

TEST(KeyboardLayout, KeyEventsOfOurWindowTellTheGroupAndTheLocks) {
  const auto both = Layout("be,us");
  ASSERT_NE(both, nullptr);
  constexpr uint32_t kKey9 = 10 + 8;  // evdev KEY_9, as xkb counts
  // "9" from that key needs Shift on the Belgian layout and nothing on the US one.
  EXPECT_EQ(both->StateFromKeyEvent(kKey9, 0x39, kShift, {1, 0}), (KeyboardState{0, 0}));
  EXPECT_EQ(both->StateFromKeyEvent(kKey9, 0x39, 0, {0, 0}), (KeyboardState{1, 0}));
  EXPECT_EQ(both->StateFromKeyEvent(kKey9, 0x39, kShift | kLock, {1, 0}),
            (KeyboardState{0, kLock}));
  // Space is the same in both groups: the group stays as it was.
  constexpr uint32_t kSpace = 57 + 8;
  EXPECT_EQ(both->StateFromKeyEvent(kSpace, 0x20, 0, {1, 0}), (KeyboardState{1, 0}));
}

TEST(KeyboardLayout, TheKeyForVFollowsTheLayout) {
  EXPECT_EQ(Layout("us")->EvdevCodeFor(U'v', {}), 47u);
  EXPECT_EQ(Layout("be")->EvdevCodeFor(U'v', {}), 47u);
  EXPECT_EQ(Layout("us", "dvorak")->EvdevCodeFor(U'v', {}), 52u);  // the period key
}

TEST(KeyboardLayout, NotAKeymapIsNoLayout) {
  EXPECT_EQ(KeyboardLayout::FromKeymapText(""), nullptr);
  EXPECT_EQ(KeyboardLayout::FromKeymapText("xkb_keymap { garbage"), nullptr);
}

// Without an input method: a keysym pressed and released per character.
TEST(KeyEvents, EachCharacterIsAKeysymPressedAndReleasedOrThePieceIsNotTyped) {
  const auto us = Layout("us");
  ASSERT_NE(us, nullptr);
  using K = KeyEvent::Kind;
  EXPECT_EQ(TypingEvents(Keystroke::Text(U"Ab"), us.get(), {}, false),
            (std::vector<KeyEvent>{{K::Keysym, 0x41, true}, {K::Keysym, 0x41, false},
                                   {K::Keysym, 0x62, true}, {K::Keysym, 0x62, false}}));
  EXPECT_EQ(TypingEvents(Keystroke::Tab(), us.get(), {}, false),
            (std::vector<KeyEvent>{{K::Keysym, kTabKeysym, true}, {K::Keysym, kTabKeysym, false}}));
  EXPECT_EQ(TypingEvents(Keystroke::Text(U"Liège"), us.get(), {}, false), std::nullopt);
  // Without a map only digits go as keys.
  EXPECT_TRUE(TypingEvents(Keystroke::Text(U"9000"), nullptr, {}, false).has_value());
  EXPECT_EQ(TypingEvents(Keystroke::Text(U"Gent"), nullptr, {}, false), std::nullopt);
}

// Where an input method runs: key codes, the modifiers keys of their own,
// pressed before the first character that needs them, held over the next ones
// that need them too, let go before one that does not, and at the end.
TEST(KeyEvents, ForAnInputMethodModifiersAreHeldOverTheCharactersThatNeedThem) {
  const auto us = Layout("us");
  const auto be = Layout("be");
  ASSERT_NE(us, nullptr);
  ASSERT_NE(be, nullptr);
  constexpr auto K = KeyEvent::Kind::Keycode;
  const auto down = [](uint32_t code) { return KeyEvent{K, code, true, false}; };
  const auto up = [](uint32_t code) { return KeyEvent{K, code, false, false}; };
  const auto modDown = [](uint32_t code) { return KeyEvent{K, code, true, true}; };
  const auto modUp = [](uint32_t code) { return KeyEvent{K, code, false, true}; };
  using Events = std::vector<KeyEvent>;
  // G, e, n, t: Shift for the G only.
  EXPECT_EQ(TypingEvents(Keystroke::Text(U"Ge"), us.get(), {}, true),
            (Events{modDown(42), down(34), up(34), modUp(42), down(18), up(18)}));
  // GENT: Shift once, over all four.
  EXPECT_EQ(TypingEvents(Keystroke::Text(U"GE"), us.get(), {}, true),
            (Events{modDown(42), down(34), up(34), down(18), up(18), modUp(42)}));
  // On AZERTY the digits are Shift's level; @ is AltGr's: one let go first.
  EXPECT_EQ(TypingEvents(Keystroke::Text(U"9@"), be.get(), {}, true),
            (Events{modDown(42), down(10), up(10), modUp(42), modDown(100), down(3), up(3),
                    modUp(100)}));
  EXPECT_EQ(TypingEvents(Keystroke::Tab(), us.get(), {}, true), (Events{down(15), up(15)}));
  EXPECT_EQ(TypingEvents(Keystroke::Text(U"9000"), nullptr, {}, true), std::nullopt)
      << "without the map no key code is known";
  EXPECT_EQ(TypingEvents(Keystroke::Text(U"Liège"), us.get(), {}, true), std::nullopt);
  EXPECT_EQ(PasteEvents(47), (Events{modDown(29), down(47), up(47), modUp(29)}));
}

// Paced for an input method: a gap between keys, a wait before each modifier
// that grows with the keys before it; a long name with many capitals takes
// longer than is worth typing.
TEST(KeyEvents, PacedTimeCountsTheGapsAndTheWaitsBeforeModifiers) {
  const auto us = Layout("us");
  ASSERT_NE(us, nullptr);
  using std::chrono::milliseconds;
  const auto paced = [&](const char32_t* text) {
    return PacedTime(TypingEvents(Keystroke::Text(text), us.get(), {}, true).value());
  };
  EXPECT_EQ(paced(U"gent"), milliseconds(30)) << "three gaps, no modifier";
  EXPECT_EQ(paced(U"GENT"), milliseconds(30 + 56)) << "Shift released after four keys";
  EXPECT_EQ(paced(U"Ge"), milliseconds(44 + 0)) << "Shift released after one, then e";
  EXPECT_LE(paced(U"Ceroux-Mousty"), InputMethodPacing{}.longestTyping) << "typed";
  EXPECT_GT(paced(U"Sint-Martens-Lierde-en-Sint-Maria-Oudenhove"),
            InputMethodPacing{}.longestTyping);
}

}  // namespace
}  // namespace vexo::portal
