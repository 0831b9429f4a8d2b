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

TEST(WithoutControlCharactersTest, DropsC0DeleteAndC1OnlyAtTheirBoundaries) {
  EXPECT_EQ(WithoutControlCharacters(U"\x1F\x20~\x7F\x80\x9F\xA0\u0178"), U"\x20~\xA0\u0178");
  EXPECT_EQ(WithoutControlCharacters(std::u32string(U"a\0b", 3)), U"ab");
}

}  // namespace
}  // namespace vexo
