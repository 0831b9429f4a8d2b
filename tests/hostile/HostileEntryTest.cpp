// Entries and patterns far larger than anyone types: a clear answer, no hang.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/ListFileReader.h"
#include "data/MemoryFile.h"
#include "data/VexoError.h"
#include "search/Lookup.h"
#include "search/NamePattern.h"
#include "search/NumberFormat.h"
#include "search/VectorResultList.h"
#include "support/ListFileBuilder.h"

namespace vexo {
namespace {

class HostileEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string bytes = test::ListFileBuilder()
                                  .Key(1000, 'A')
                                  .Section('A', {"1000 Aalst", "1000 Ãntwerp", "2000 Antwerpen",
                                                 "1367 Autre-Église", "9000 Aartselaar"})
                                  .Bytes();
    reader_.Open(std::make_unique<MemoryFile>(bytes));
  }

  LookupOutcome LookUp(std::u32string_view text) {
    state_.RowCapacity = 20;
    return LookUpEntry(text, state_, reader_, list_, NumberFormat{});
  }

  ListFileReader reader_;
  SearchState state_;
  VectorResultList list_;
};

TEST_F(HostileEntry, HundredThousandCharactersAreAnsweredAtOnce) {
  struct Case {
    const char* what;
    std::u32string text;
    LookupResult result;
  };
  const Case cases[] = {
      {"a name longer than 32767 characters", U"A" + std::u32string(99'999, U'a'),
       LookupResult::Rejected},
      {"a name of wildcards", U"A" + std::u32string(99'999, U'*'), LookupResult::Rejected},
      {"a number of 100,000 digits", std::u32string(100'000, U'1'), LookupResult::Nothing},
      {"100,000 blanks", std::u32string(100'000, U' '), LookupResult::Rejected},
  };
  for (const Case& c : cases) {
    list_.Clear();
    list_.Append(U"earlier row");
    EXPECT_EQ(LookUp(c.text).result, c.result) << c.what;
    EXPECT_EQ(list_.Rows(), std::vector<std::u32string>{U"earlier row"}) << c.what;
  }
}

TEST_F(HostileEntry, ThirtyThousandStarsMatchLikeOne) {
  const std::u32string stars(30'000, U'*');
  EXPECT_TRUE(MatchesPattern(U"", stars));
  EXPECT_TRUE(MatchesPattern(U"antwerpen", U"a" + stars + U"n"));
  EXPECT_FALSE(MatchesPattern(U"antwerpen", stars + U"x" + stars));

  // Stars alternating with a letter make a naive backtracking matcher take
  // exponential time on a subject that almost matches.
  std::u32string alternating;
  for (int i = 0; i < 15'000; ++i) alternating += U"*a";
  EXPECT_FALSE(MatchesPattern(std::u32string(48, U'a'), alternating + U"b"));
  EXPECT_TRUE(MatchesPattern(std::u32string(48, U'a'), U"*a*a*a" + stars));

  // Typed after the first letter the stars stay wildcards, and the entry is
  // still a prefix search on the name (30,000 characters fit MatchLength).
  EXPECT_EQ(LookUp(U"A" + std::u32string(29'999, U'*')).result, LookupResult::Listed);
  EXPECT_EQ(list_.Rows(), (std::vector<std::u32string>{U"1000 Aalst", U"2000 Antwerpen",
                                                       U"1367 Autre-Église", U"9000 Aartselaar"}));
  EXPECT_EQ(LookUp(U"An" + std::u32string(29'998, U'*')).result, LookupResult::Listed);
  EXPECT_EQ(list_.Rows(), std::vector<std::u32string>{U"2000 Antwerpen"});
}

TEST_F(HostileEntry, HugeInvalidPatternsFailWithTheError) {
  EXPECT_THROW(MatchesPattern(U"a", std::u32string(30'000, U'*') + U"["), VexoError);
  EXPECT_THROW(MatchesPattern(U"", U"[z-a]" + std::u32string(30'000, U'*')), VexoError);
  EXPECT_FALSE(MatchesPattern(U"a", std::u32string(30'000, U'[') + U"]"));
}

}  // namespace
}  // namespace vexo
