// What the RemoteDesktop portal can type on a keyboard map: the keysym to send
// for each character, or none, by the rules measured on GNOME and KDE (the
// first key of the active group, levels 1 to 3, locks left as they are).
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

std::unique_ptr<KeyboardLayout> Layout(const char* layouts, const char* variants = "") {
  const std::string text = test::KeymapText(layouts, variants);
  EXPECT_FALSE(text.empty()) << "no xkb data for " << layouts;
  return KeyboardLayout::FromKeymapText(text);
}

struct Case {
  char32_t c;
  std::optional<uint32_t> keysym;
  const char* why;
};

void Check(const KeyboardLayout& layout, KeyboardState state, std::initializer_list<Case> cases) {
  for (const Case& c : cases)
    EXPECT_EQ(layout.KeysymFor(c.c, state), c.keysym) << c.why << " U+" << std::hex
                                                       << uint32_t{c.c};
}

TEST(KeyboardLayout, UsLayoutTypesItsTwoLevelsAndNothingElse) {
  const auto us = Layout("us");
  ASSERT_NE(us, nullptr);
  Check(*us, {}, {{U'a', 0x61, "base level"},
                  {U'A', 0x41, "Shift"},
                  {U'1', 0x31, "digit"},
                  {U'~', 0x7e, "Shift on a symbol key"},
                  {U' ', 0x20, "space"},
                  {U'é', std::nullopt, "not on the layout"},
                  {U'Ł', std::nullopt, "not on the layout"},
                  {U'\u00a0', std::nullopt, "no-break space: not on the layout"}});
}

TEST(KeyboardLayout, BelgianLayoutTypesThreeLevelsNotTheFourthNorDeadKeys) {
  const auto be = Layout("be");
  ASSERT_NE(be, nullptr);
  Check(*be, {}, {{U'é', 0xe9, "base level"},
                  {U'1', 0x31, "Shift on the top row"},
                  {U'@', 0x40, "AltGr"},
                  {U'€', 0x20ac, "AltGr, as XK_EuroSign: the Unicode keysym would be dropped"},
                  {U'Æ', std::nullopt, "fourth level: pressed without modifiers it gives q"},
                  {U'°', std::nullopt, "on key 11's fourth level before key 12's second"},
                  {U'ê', std::nullopt, "only through a dead key"},
                  {U'É', std::nullopt, "only with Caps Lock"}});
}

TEST(KeyboardLayout, CapsLockIsAnsweredWithTheOtherCase) {
  const auto be = Layout("be");
  ASSERT_NE(be, nullptr);
  const KeyboardState caps{0, kLock};
  Check(*be, caps, {{U'a', 0x41, "A under Caps Lock gives a"},
                    {U'A', 0x61, "a under Caps Lock gives A"},
                    {U'1', 0x31, "digits do not care"},
                    {U'@', 0x40, "AltGr does not care"},
                    {U'é', std::nullopt, "Caps Lock makes it É, and É has no key"},
                    {U'ß', std::nullopt, "Caps Lock makes it ẞ"}});
}

TEST(KeyboardLayout, OnlyTheActiveGroupCounts) {
  const auto both = Layout("be,us");
  ASSERT_NE(both, nullptr);
  Check(*both, {0, 0}, {{U'é', 0xe9, "the Belgian group"}, {U'1', 0x31, "digit"}});
  Check(*both, {1, 0}, {{U'é', std::nullopt, "not in the US group"}, {U'a', 0x61, "letter"}});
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

TEST(KeyEvents, EachCharacterIsAPressAndAReleaseOrThePieceIsNotTyped) {
  const auto us = Layout("us");
  ASSERT_NE(us, nullptr);
  using K = KeyEvent::Kind;
  EXPECT_EQ(TypingEvents(Keystroke::Text(U"Ab"), us.get(), {}),
            (std::vector<KeyEvent>{{K::Keysym, 0x41, true}, {K::Keysym, 0x41, false},
                                   {K::Keysym, 0x62, true}, {K::Keysym, 0x62, false}}));
  EXPECT_EQ(TypingEvents(Keystroke::Tab(), us.get(), {}),
            (std::vector<KeyEvent>{{K::Keysym, kTabKeysym, true}, {K::Keysym, kTabKeysym, false}}));
  EXPECT_EQ(TypingEvents(Keystroke::Text(U"Liège"), us.get(), {}), std::nullopt);
  // Without a map only digits go as keys.
  EXPECT_TRUE(TypingEvents(Keystroke::Text(U"9000"), nullptr, {}).has_value());
  EXPECT_EQ(TypingEvents(Keystroke::Text(U"Gent"), nullptr, {}), std::nullopt);
  EXPECT_EQ(PasteEvents(47), (std::vector<KeyEvent>{{K::Keycode, 29, true}, {K::Keycode, 47, true},
                                                    {K::Keycode, 47, false},
                                                    {K::Keycode, 29, false}}));
}

}  // namespace
}  // namespace vexo::portal
