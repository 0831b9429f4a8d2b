// The one rule that names a character's key by its X keysym, for X11's
// keyboard map, the Wayland virtual keyboard's keymap and the portal alike.
#include <gtest/gtest.h>

#include <cstdint>

#include "data/Cp1252.h"
#include "keystrokes/Keysyms.h"
#include "keystrokes/Keystrokes.h"

namespace vexo {
namespace {

TEST(KeysymsTest, EveryWindows1252CharacterSurvivesTheRoundTripThroughItsKeysym) {
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    const char32_t ch = DecodeCp1252(static_cast<uint8_t>(byte));
    if (!IsTypable(ch)) continue;
    EXPECT_EQ(CharacterForKeysym(KeysymForCharacter(ch)), ch) << static_cast<uint32_t>(ch);
  }
}

TEST(KeysymsTest, ClassicKeysymsWhereXHasThemUnicodeKeysymsElsewhere) {
  struct Case {
    char32_t character;
    Keysym keysym;
  };
  const Case cases[] = {
      {U' ', 0x20},      {U'a', 0x61},          {U'~', 0x7e},        {U'\u00a0', 0xa0},
      {U'é', 0xe9},      {U'ÿ', 0xff},          {U'€', 0x20ac},      {U'Œ', 0x13bc},
      {U'Š', 0x01a9},    {U'…', 0x0aae},        {U'ˆ', 0x010002c6},  {U'Ł', 0x01000141},
      {U'𝄞', 0x0101d11e},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeysymForCharacter(c.character), c.keysym) << static_cast<uint32_t>(c.character);
    EXPECT_EQ(CharacterForKeysym(c.keysym), c.character) << std::hex << c.keysym;
  }
  // The Unicode keysym of a character that has a classic one still reads back.
  EXPECT_EQ(CharacterForKeysym(0x01000000 + 0x20AC), U'€');
  // Keys that type no character.
  EXPECT_EQ(CharacterForKeysym(kTabKeysym), 0u);
  EXPECT_EQ(CharacterForKeysym(0), 0u);
}

}  // namespace
}  // namespace vexo
