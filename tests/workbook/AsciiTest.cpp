// ASCII as the workbook formats use it: names compared without regard to the
// case of their ASCII letters only, and the digits of decimal and hexadecimal
// numbers.
#include <gtest/gtest.h>

#include <string>

#include "workbook/Ascii.h"

namespace vexo::workbook {
namespace {

TEST(Ascii, ComparesNamesWithoutRegardToTheCaseOfAsciiLetters) {
  struct Case {
    std::string a, b;
    bool equal;
  };
  const Case cases[] = {
      {"xl/Workbook.XML", "XL/workbook.xml", true},
      {"", "", true},
      {"Book", "Books", false},
      {"a@[`{", "A@[`{", true},  // the characters around the letters stay apart
      {"@", "`", false},
      {"[", "{", false},
      {"\xC3\x89", "\xC3\xA9", false},  // É and é in UTF-8: not ASCII letters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " " << c.b;
    // Equal names sort neither before the other; different ones one way.
    EXPECT_EQ(!LessIgnoringAsciiCase(c.a, c.b) && !LessIgnoringAsciiCase(c.b, c.a), c.equal)
        << c.a << " " << c.b;
  }
  EXPECT_TRUE(LessIgnoringAsciiCase("apple", "Banana"));
  EXPECT_TRUE(LessIgnoringAsciiCase("Book", "books"));
}

TEST(Ascii, ReadsDigitsOfBothBases) {
  for (const char c : std::string("0123456789")) {
    EXPECT_EQ(DigitValue(c, 10), static_cast<uint32_t>(c - '0')) << c;
    EXPECT_EQ(DigitValue(c, 16), static_cast<uint32_t>(c - '0')) << c;
  }
  for (const char c : std::string("abcdef")) {
    const uint32_t value = static_cast<uint32_t>(c - 'a' + 10);
    EXPECT_EQ(DigitValue(c, 16), value) << c;
    EXPECT_EQ(DigitValue(static_cast<char>(c - 'a' + 'A'), 16), value) << c;
    EXPECT_EQ(DigitValue(c, 10), std::nullopt) << c;
  }
  for (const char c : std::string("gG/:@`x -+.\xEF\x00", 14)) {
    EXPECT_EQ(DigitValue(c, 10), std::nullopt) << static_cast<int>(c);
    EXPECT_EQ(DigitValue(c, 16), std::nullopt) << static_cast<int>(c);
  }
}

}  // namespace
}  // namespace vexo::workbook
