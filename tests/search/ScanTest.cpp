#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "SearchTestList.h"
#include "data/Utf8.h"
#include "data/VexoError.h"
#include "search/NamePattern.h"
#include "search/Scan.h"
#include "search/VectorResultList.h"

namespace vexo {
namespace {

SearchState NameSearch(std::u32string_view typed, int16_t rowCapacity) {
  SearchState state;
  state.MatchPattern = BuildNamePattern(typed);
  state.MatchStart = 6;
  state.MatchLength = static_cast<int16_t>(typed.size());
  state.RowCapacity = rowCapacity;
  return state;
}

std::vector<std::string> Rows(const VectorResultList& list) {
  std::vector<std::string> rows;
  for (const auto& row : list.Rows()) rows.push_back(ToUtf8(row));
  return rows;
}

using Strings = std::vector<std::string>;

TEST(Scan, FirstBatchThenContinuationInFileOrder) {
  test::OpenList file(test::SearchTestList());
  SearchState state = NameSearch(U"Bru", 2);
  VectorResultList list;
  list.Append(U"left over from before");
  StartSearch(state, file.reader, list, 'B');
  EXPECT_EQ(Rows(list), (Strings{"1000 BRUSSEL", "8000 BRUGGE"}));
  EXPECT_EQ(list.Selected(), 0);
  EXPECT_NE(state.PendingLen, 0);  // BERTEM is next, unread

  EXPECT_TRUE(ContinueSearch(state, file.reader, list));
  EXPECT_EQ(Rows(list),
            (Strings{"1000 BRUSSEL", "8000 BRUGGE", "1000 BRUXELLES", "8310 BRUGGE Sint-Kruis"}));
  EXPECT_EQ(state.PendingLen, 0);
  EXPECT_TRUE(ContinueSearch(state, file.reader, list));  // idle: nothing happens
  EXPECT_EQ(list.Rows().size(), 4u);
}

TEST(Scan, AccentsOfTheRecordMatchPlainVowels) {
  test::OpenList file(test::SearchTestList());
  VectorResultList list;
  SearchState state = NameSearch(U"eca", 20);
  StartSearch(state, file.reader, list, 'E');
  EXPECT_EQ(Rows(list), (Strings{"7190 ÉCAUSSINNES"}));
  state = NameSearch(U"ache", 20);
  StartSearch(state, file.reader, list, 'A');
  EXPECT_EQ(Rows(list), (Strings{"5590 ACHÊNE"}));
}

TEST(Scan, LongRecordIsCutTo48AndTheNextIsStillFound) {
  std::string longName = "1234 L";
  longName.append(70, 'X');
  test::OpenList file(test::ListFileBuilder().Section('L', {longName, "2500 LIER"}));
  SearchState state = NameSearch(U"l", 20);
  VectorResultList list;
  StartSearch(state, file.reader, list, 'L');
  EXPECT_EQ(Rows(list), (Strings{longName.substr(0, 48), "2500 LIER"}));
}

TEST(Scan, ComparedSpanRunsPastAShortRecord) {
  // "1000 AB" has only two name characters; its third compared character is the
  // next record's length byte, which "?" accepts.
  test::OpenList file(test::ListFileBuilder().Section('A', {"1000 AB", "1001 ABC", "1002 AX"}));
  SearchState state = NameSearch(U"ab?", 20);
  VectorResultList list;
  StartSearch(state, file.reader, list, 'A');
  EXPECT_EQ(Rows(list), (Strings{"1000 AB", "1001 ABC"}));
}

TEST(Scan, SectionThatEndsWithTheFile) {
  // The last section has no terminating 0: the byte past the end reads as 0.
  test::OpenList file(test::ListFileBuilder().RawSection(
      'Z',
      test::ListFileBuilder::Record("9000 ZELE") + test::ListFileBuilder::Record("3520 ZONHOVEN")));
  SearchState state = NameSearch(U"z", 20);
  VectorResultList list;
  StartSearch(state, file.reader, list, 'Z');
  EXPECT_EQ(Rows(list), (Strings{"9000 ZELE", "3520 ZONHOVEN"}));
  EXPECT_EQ(state.PendingLen, 0);
}

TEST(Scan, NothingListedFailsOnTheSelection) {
  test::OpenList file(test::SearchTestList());
  VectorResultList list;
  SearchState empty = NameSearch(U"q", 20);  // section Q holds no records
  EXPECT_THROW(StartSearch(empty, file.reader, list, 'Q'), VexoError);
  EXPECT_TRUE(list.Rows().empty());
  EXPECT_EQ(empty.PendingLen, 0);

  SearchState noRoom = NameSearch(U"b", 0);
  EXPECT_THROW(StartSearch(noRoom, file.reader, list, 'B'), VexoError);
  EXPECT_TRUE(list.Rows().empty());
  EXPECT_NE(noRoom.PendingLen, 0);
}

TEST(Scan, FullBatchFollowedByMismatchesStaysPending) {
  test::OpenList file(test::ListFileBuilder().Section(
      'A', {"9300 AALST", "2630 AARTSELAAR", "4430 ANS", "2000 ANTWERPEN"}));
  SearchState state = NameSearch(U"aa", 2);
  VectorResultList list;
  StartSearch(state, file.reader, list, 'A');
  EXPECT_EQ(list.Rows().size(), 2u);
  EXPECT_NE(state.PendingLen, 0);
  EXPECT_TRUE(ContinueSearch(state, file.reader, list));
  EXPECT_EQ(list.Rows().size(), 2u);
  EXPECT_EQ(state.PendingLen, 0);
}

TEST(Scan, ContinuationsAppendUpTo1000MinusRowCapacity) {
  const std::vector<std::string> records(1200, "1000 A");
  test::OpenList file(test::ListFileBuilder().Section('A', records));
  struct Case {
    int16_t rowCapacity;
    size_t afterStart, afterOne, afterTwo;
  };
  const Case cases[] = {
      {10, 10, 1000, 1200},
      {999, 999, 1000, 1001},
      {1000, 1000, 1000, 1000},  // no room left for a continuation
      {std::numeric_limits<int16_t>::max(), 1200, 1200, 1200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rowCapacity);
    SearchState state = NameSearch(U"a", c.rowCapacity);
    VectorResultList list;
    StartSearch(state, file.reader, list, 'A');
    EXPECT_EQ(list.Rows().size(), c.afterStart);
    EXPECT_TRUE(ContinueSearch(state, file.reader, list));
    EXPECT_EQ(list.Rows().size(), c.afterOne);
    EXPECT_TRUE(ContinueSearch(state, file.reader, list));
    EXPECT_EQ(list.Rows().size(), c.afterTwo);
  }
}

TEST(Scan, BrokenSectionOffsetsFailCleanly) {
  for (const int32_t offset : {std::numeric_limits<int32_t>::max(), -5, -1,
                               std::numeric_limits<int32_t>::min(), 2'000'000'000}) {
    test::OpenList file(test::SearchTestList().SectionOffset('B', offset));
    SearchState state = NameSearch(U"b", 20);
    VectorResultList list;
    EXPECT_THROW(StartSearch(state, file.reader, list, 'B'), VexoError) << offset;
    EXPECT_TRUE(list.Rows().empty());
  }
}

TEST(Scan, FailedContinuationEndsTheScanAndKeepsTheRows) {
  test::OpenList file(test::SearchTestList());
  SearchState state = NameSearch(U"b", 1);
  VectorResultList list;
  StartSearch(state, file.reader, list, 'B');
  ASSERT_NE(state.PendingLen, 0);
  state.MatchPattern = BuildNamePattern(U"b[");
  EXPECT_FALSE(ContinueSearch(state, file.reader, list));
  EXPECT_EQ(state.PendingLen, 0);
  EXPECT_EQ(Rows(list), (Strings{"1000 BRUSSEL"}));
}

TEST(Scan, InvalidPatternFailsAtTheFirstComparison) {
  test::OpenList file(test::SearchTestList());
  SearchState state = NameSearch(U"b[", 20);
  VectorResultList list;
  EXPECT_THROW(StartSearch(state, file.reader, list, 'B'), VexoError);
  EXPECT_TRUE(list.Rows().empty());
  EXPECT_NE(state.PendingLen, 0);  // the fields stay as the failure left them
}

}  // namespace
}  // namespace vexo
