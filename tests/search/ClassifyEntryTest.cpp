#include <gtest/gtest.h>

#include "SearchTestList.h"
#include "data/Utf8.h"
#include "data/VexoError.h"
#include "search/ClassifyEntry.h"

namespace vexo {
namespace {

using test::kPostcodeKey;

const NumberFormat kC{U'.', std::nullopt};
const NumberFormat kDutch{U',', U'.'};

struct ClassifyCase {
  std::u32string text;
  EntryKind kind;
  uint8_t key = 0;
  std::u32string pattern = U"";
  int16_t start = 0;
  int16_t length = 0;
};

TEST(ClassifyEntry, OutcomesInTheirOrder) {
  test::OpenList list(test::SearchTestList());
  const ClassifyCase cases[] = {
      {U"3", EntryKind::IncompleteNumber},
      {U"30", EntryKind::IncompleteNumber},
      {U"300", EntryKind::IncompleteNumber},
      {U"10000", EntryKind::IncompleteNumber},
      {U"-1", EntryKind::IncompleteNumber},
      {U"1e400", EntryKind::IncompleteNumber},
      {U"1000", EntryKind::PostcodeQuery, kPostcodeKey, U"1000 ", 1, 5},
      {U"9999", EntryKind::PostcodeQuery, 92, U"9999 ", 1, 5},
      // The key byte comes from the value, the pattern from the text as typed.
      {U"1E03", EntryKind::PostcodeQuery, kPostcodeKey, U"1E03 ", 1, 5},
      {U" 1e3", EntryKind::PostcodeQuery, kPostcodeKey, U" 1e3 ", 1, 5},
      {U"1001", EntryKind::Rejected},  // key byte 32
      {U"1E04", EntryKind::Rejected},  // beyond the key table
      {U"", EntryKind::Empty},
      {U"ant", EntryKind::NameQuery, 'A', U"[a\u00E0\u00E2]nt", 6, 3},
      {U"Zz", EntryKind::NameQuery, 'Z', U"zz", 6, 2},
      {U"b[", EntryKind::NameQuery, 'B', U"b[", 6, 2},  // invalid, but only the scan finds out
      {U"\u00C9", EntryKind::Rejected},
      {U"\u00E9", EntryKind::Rejected},
      {U"\u0161", EntryKind::Rejected},  // Š is no letter A to Z
      {U"\u0141\u00F3d\u017A", EntryKind::Rejected},
      {U"1a", EntryKind::Rejected},
      {U" a", EntryKind::Rejected},
      {U"'s Gravenbrakel", EntryKind::Rejected},
      {U"-a", EntryKind::Rejected},
      {U"1,00", EntryKind::Rejected},  // no number under C
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    const EntryOutcome outcome = ClassifyEntry(c.text, list.reader, kC);
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.SectionKey, c.key);
    EXPECT_EQ(outcome.MatchPattern, c.pattern);
    EXPECT_EQ(outcome.MatchStart, c.start);
    EXPECT_EQ(outcome.MatchLength, c.length);
  }
}

TEST(ClassifyEntry, FailuresReachTheCaller) {
  test::OpenList list(test::SearchTestList());
  // Positions below 1, values beyond 32 bits, a number that only the Dutch
  // separators make one (1,00 is 1: position -998).
  const std::pair<std::u32string, const NumberFormat*> cases[] = {
      {U" 100", &kC}, {U"-100", &kC}, {U"+999", &kC},     {U"0000", &kC}, {U"1e10", &kC},
      {U"9E99", &kC}, {U"-1e9", &kC}, {U"1,00", &kDutch}, {U"1.00", &kC},
  };
  for (const auto& [text, format] : cases)
    EXPECT_THROW(ClassifyEntry(text, list.reader, *format), VexoError) << ToUtf8(text);
}

TEST(ClassifyEntry, NameLengthMustFitSixteenBits) {
  test::OpenList list(test::SearchTestList());
  const EntryOutcome longest = ClassifyEntry(std::u32string(32767, U'b'), list.reader, kC);
  EXPECT_EQ(longest.kind, EntryKind::NameQuery);
  EXPECT_EQ(longest.MatchLength, 32767);
  EXPECT_THROW(ClassifyEntry(std::u32string(32768, U'b'), list.reader, kC), VexoError);
}

}  // namespace
}  // namespace vexo
