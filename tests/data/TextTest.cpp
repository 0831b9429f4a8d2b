#include <gtest/gtest.h>

#include <string>

#include "data/Cp1252.h"
#include "data/Utf8.h"

namespace vexo {
namespace {

TEST(Cp1252, EveryByteRoundTrips) {
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t ch = DecodeCp1252(static_cast<uint8_t>(byte));
    EXPECT_EQ(EncodeCp1252(ch), static_cast<uint8_t>(byte)) << byte;
  }
}

TEST(Cp1252, TheTwentySevenExtraCharacters) {
  EXPECT_EQ(DecodeCp1252(0x80), U'\u20AC');
  EXPECT_EQ(DecodeCp1252(0x8A), U'\u0160');
  EXPECT_EQ(DecodeCp1252(0x9F), U'\u0178');
  EXPECT_EQ(DecodeCp1252(0xE9), U'\u00E9');
  EXPECT_EQ(DecodeCp1252(0x81), U'\u0081');  // undefined: the C1 control
  EXPECT_EQ(DecodeCp1252(std::string_view("\xC9"
                                          "CAUSSINNES")),
            U"\u00C9CAUSSINNES");
  for (const char32_t missing : {U'\u0080', U'\u0100', U'\u0141', U'\u20AD', U'\U0001F600'})
    EXPECT_FALSE(EncodeCp1252(missing).has_value()) << std::hex << uint32_t{missing};
}

TEST(Utf8, EncodesAndDecodesEveryLength) {
  const std::u32string text = U"a\u00E9\u20AC\U0001F600";
  const std::string utf8 = ToUtf8(text);
  EXPECT_EQ(utf8, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(FromUtf8(utf8), text);
  EXPECT_EQ(FromUtf8Lenient(utf8), text);
  EXPECT_EQ(ToUtf8(std::u32string(1, char32_t{0xD800})), "\xEF\xBF\xBD");
  EXPECT_EQ(ToUtf8(std::u32string(1, char32_t{0x110000})), "\xEF\xBF\xBD");
}

TEST(Utf8, MalformedInput) {
  for (const std::string bad : {"\xC3", "\xC0\xAF", "\xED\xA0\x80",
                                "a\xFF"
                                "b",
                                "\x80"}) {
    EXPECT_FALSE(FromUtf8(bad).has_value());
    const std::u32string lenient = FromUtf8Lenient(bad);
    EXPECT_NE(lenient.find(U'\uFFFD'), std::u32string::npos);
  }
  EXPECT_EQ(FromUtf8Lenient("a\xFF"
                            "b"),
            U"a\uFFFDb");
}

}  // namespace
}  // namespace vexo
