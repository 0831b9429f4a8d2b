// The one table of Windows-1252 letter pairs: searching lower-cases with it,
// and typing on X11 gives a missing letter a key shared with its other case.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "data/CaseMapping.h"
#include "data/Cp1252.h"

namespace vexo {
namespace {

TEST(CaseMapping, EveryWindows1252LetterPairMapsBothWays) {
  const std::pair<char32_t, char32_t> ranges[] = {{U'A', U'a'}, {U'Z', U'z'}, {0xC0, 0xE0},
                                                  {0xD6, 0xF6}, {0xD8, 0xF8}, {0xDE, 0xFE}};
  for (auto [upper, lower] : ranges) {
    EXPECT_EQ(ToLower1252(upper), lower) << std::hex << uint32_t{upper};
    EXPECT_EQ(ToUpper1252(lower), upper) << std::hex << uint32_t{lower};
  }
  const std::pair<char32_t, char32_t> singles[] = {
      {0x0160, 0x0161}, {0x0152, 0x0153}, {0x017D, 0x017E}, {0x0178, 0x00FF}};
  for (auto [upper, lower] : singles) {
    EXPECT_EQ(ToLower1252(upper), lower) << std::hex << uint32_t{upper};
    EXPECT_EQ(ToUpper1252(lower), upper) << std::hex << uint32_t{lower};
  }
}

TEST(CaseMapping, NonLettersAndLettersOutsideTheCodePageStay) {
  // × and ÷ sit between the accented letters; ß and µ have no partner here.
  for (char32_t ch : {U'@', U'[', U'`', U'{', U'0', char32_t{0xD7}, char32_t{0xF7}, char32_t{0xDF},
                      char32_t{0xB5}, char32_t{0x0100}, char32_t{0x0141}, char32_t{0x0391}}) {
    EXPECT_EQ(ToLower1252(ch), ch) << std::hex << uint32_t{ch};
    EXPECT_EQ(ToUpper1252(ch), ch) << std::hex << uint32_t{ch};
  }
}

TEST(CaseMapping, CasePartnersPairTheLettersOfWindows1252) {
  for (int byte = 0; byte <= 0xFF; ++byte) {
    const char32_t ch = DecodeCp1252(static_cast<uint8_t>(byte));
    if (const char32_t partner = CasePartner1252(ch)) {
      EXPECT_EQ(CasePartner1252(partner), ch) << std::hex << uint32_t{ch};
    }
  }
  EXPECT_EQ(CasePartner1252(U'é'), U'É');
  EXPECT_EQ(CasePartner1252(U'Ÿ'), U'ÿ');
  EXPECT_EQ(CasePartner1252(U'œ'), U'Œ');
  for (char32_t caseless : std::u32string(U"×÷ßµ€1 ")) EXPECT_EQ(CasePartner1252(caseless), 0u);
}

TEST(CaseMapping, LowersAWholeText) {
  EXPECT_EQ(ToLower1252(U"\u00C9CAUSSINNES-Lalaing \u0160"), U"\u00E9caussinnes-lalaing \u0161");
}

}  // namespace
}  // namespace vexo
