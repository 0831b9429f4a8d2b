#include <gtest/gtest.h>

#include "support/KeystrokePrinting.h"
#include "keystrokes/RowKeystrokes.h"

namespace vexo {
namespace {

struct RowCase {
  const char* what;
  std::u32string row;
  KeystrokeSequence keys;
};

TEST(KeystrokesForRowTest, SendsPostcodeTabAndTheRowFromItsSixthCharacter) {
  const auto text = [](std::u32string t) { return Keystroke::Text(std::move(t)); };
  const auto tab = Keystroke::Tab();
  const RowCase cases[] = {
      {"record", U"1000 Brussel", {text(U"1000"), tab, text(U"Brussel")}},
      {"help row",
       U"Postnr GEMEENTE Deelgemeente",
       {text(U"Post"), tab, text(U"r GEMEENTE Deelgemeente")}},
      {"no selection or empty row", U"", {tab}},
      {"shorter than four", U"10", {text(U"10"), tab}},
      {"exactly five: the space is never sent", U"1000 ", {text(U"1000"), tab}},
      {"six", U"1000 B", {text(U"1000"), tab, text(U"B")}},
      {"fifth character is not a space", U"1000XBrussel", {text(U"1000"), tab, text(U"Brussel")}},
      {"characters that key notation would read",
       U"1000 {TAB}+^%~(x)",
       {text(U"1000"), tab, text(U"{TAB}+^%~(x)")}},
      {"control characters dropped",
       U"1000 Bru\nssel\x7F\x81\x9D.",
       {text(U"1000"), tab, text(U"Brussel.")}},
      {"a control character counts for its position",
       U"1\t00 Brussel",
       {text(U"100"), tab, text(U"Brussel")}},
      {"a name of control characters only", U"1000 \t\r", {text(U"1000"), tab}},
      {"accents kept", U"6997 Érezée ŒÿŽ", {text(U"6997"), tab, text(U"Érezée ŒÿŽ")}},
  };
  for (const auto& c : cases) EXPECT_EQ(KeystrokesForRow(c.row), c.keys) << c.what;
}

// Whatever reaches a text piece, it holds typable characters only, so no
// backend, clipboard or message has to drop any again.
TEST(KeystrokeTest, ATextPieceDropsC0DeleteAndC1OnlyAtTheirBoundaries) {
  struct Case {
    std::u32string text;
    std::u32string kept;
  };
  const Case cases[] = {
      {U"\x1F\x20~\x7F\x80\x9F\xA0\u0178", U"\x20~\xA0\u0178"},
      {std::u32string(U"a\0b", 3), U"ab"},
      {U"Brus\rsel\x1B\t", U"Brussel"},
      {std::u32string{U'a', char32_t{0xD800}, char32_t{0x110000}, U'😀'}, U"a😀"},
      {U"\r\n", U""},
  };
  for (const Case& c : cases) {
    const Keystroke piece = Keystroke::Text(c.text);
    EXPECT_EQ(piece.Characters(), c.kept);
    EXPECT_EQ(piece.Length(), c.kept.size());
    EXPECT_FALSE(piece.IsTab());
  }
}

TEST(KeystrokeTest, TheTabIsOneKeystrokeOfItsOwn) {
  EXPECT_TRUE(Keystroke::Tab().IsTab());
  EXPECT_EQ(Keystroke::Tab().Length(), 1U);
  EXPECT_NE(Keystroke::Tab(), Keystroke::Text(U"\t")) << "a tab character is no Tab key";
}

}  // namespace
}  // namespace vexo
