#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "data/Utf16.h"

namespace vexo {
namespace {

TEST(Utf16, EncodesAndDecodesEveryPlane) {
  struct Case {
    std::u32string text;
    std::u16string units;
  };
  const Case cases[] = {
      {U"", u""},
      {U"9000 Gent", u"9000 Gent"},
      {U"Liège", u"Liège"},
      {U"\uFFFF\U00010000", u"\uFFFF\xD800\xDC00"},  // the last 16-bit value, the first pair
      {U"a\U0001F600b", u"a\xD83D\xDE00" u"b"},
      {U"\U0010FFFF", u"\xDBFF\xDFFF"},  // the last character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToUtf16(c.text), c.units);
    EXPECT_EQ(FromUtf16(c.units), c.text);
  }
}

TEST(Utf16, WhatIsNoCharacterBecomesTheReplacementCharacter) {
  // Surrogates and values beyond U+10FFFF have no UTF-16 form.
  EXPECT_EQ(ToUtf16(std::u32string{U'a', char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}),
            u"a\uFFFD\uFFFD\uFFFD");
  // A half of a pair alone, at either end, or two high halves in a row.
  EXPECT_EQ(FromUtf16(std::u16string{0xD83D}), U"\uFFFD");
  EXPECT_EQ(FromUtf16(std::u16string{0xDE00, u'x'}), U"\uFFFDx");
  EXPECT_EQ(FromUtf16(std::u16string{u'x', 0xD83D, 0xD83D, 0xDE00}), U"x\uFFFD\U0001F600");
}

TEST(Utf16, OffsetsCountCharactersNotUnits) {
  const std::u16string units = u"\xD83D\xDE00" u"ab\xD83D\xDE00";  // 😀ab😀: 4 characters, 6 units
  const size_t offsets[] = {0, 2, 3, 4, 6, 6};  // character 0..5; beyond the end: the end
  for (size_t character = 0; character < std::size(offsets); ++character)
    EXPECT_EQ(Utf16Offset(units, character), offsets[character]) << character;
  const size_t characters[] = {0, 1, 1, 2, 3, 4, 4, 4};  // before unit 0..7
  for (size_t offset = 0; offset < std::size(characters); ++offset)
    EXPECT_EQ(CharactersBefore(units, offset), characters[offset]) << offset;
  // A lone half is one character.
  EXPECT_EQ(Utf16Offset(std::u16string{0xD83D, u'a'}, 1), 1u);
}

}  // namespace
}  // namespace vexo
