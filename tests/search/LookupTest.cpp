#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SearchTestList.h"
#include "data/Utf8.h"
#include "search/Lookup.h"
#include "search/VectorResultList.h"

namespace vexo {
namespace {

const NumberFormat kC{U'.', std::nullopt};

std::vector<std::string> Rows(const VectorResultList& list) {
  std::vector<std::string> rows;
  for (const auto& row : list.Rows()) rows.push_back(ToUtf8(row));
  return rows;
}

using Strings = std::vector<std::string>;

struct LookupCase {
  std::u32string text;
  LookupResult result;
  std::string reason;
  Strings rows;
};

TEST(LookUpEntry, EveryKindOfEntry) {
  test::OpenList file(test::SearchTestList());
  const LookupCase cases[] = {
      {U"100", LookupResult::Nothing, "", {"kept"}},
      {U"", LookupResult::Cleared, "", {}},
      {U"1000", LookupResult::Listed, "", {"1000 BRUSSEL", "1000 BRUXELLES"}},
      {U"1020", LookupResult::Listed, "", {"1020 LAKEN"}},
      {U"bru",
       LookupResult::Listed,
       "",
       {"1000 BRUSSEL", "8000 BRUGGE", "1000 BRUXELLES", "8310 BRUGGE Sint-Kruis"}},
      {U"B*R", LookupResult::Listed, "", {"3060 BERTEM", "2880 BORNEM"}},  // "b*r" on 3 characters
      {U"br?g#", LookupResult::Rejected, "geen gemeente begint met \"br?g#\"", {}},
      {U"ECAUSSINNES", LookupResult::Listed, "", {"7190 ÉCAUSSINNES"}},
      {U"1001", LookupResult::Rejected, "geen postnummer 1001", {"kept"}},
      {U"1E04", LookupResult::Rejected, "geen postnummer 1E04", {"kept"}},
      {U" 100", LookupResult::Rejected, "geen postnummer  100", {"kept"}},
      {U"1E03", LookupResult::Rejected, "geen postnummer 1E03", {}},  // compared as typed
      {U"brx", LookupResult::Rejected, "geen gemeente begint met \"brx\"", {}},
      {U"q", LookupResult::Rejected, "geen gemeente begint met \"q\"", {}},
      {U"b\u0141", LookupResult::Rejected, "geen gemeente begint met \"bŁ\"", {}},
      {U"b[", LookupResult::Rejected, "ongeldig zoekpatroon", {}},
      {U"b[z-a]", LookupResult::Rejected, "ongeldig zoekpatroon", {}},
      {U"1a", LookupResult::Rejected, "een naam begint met een letter A tot Z", {"kept"}},
      {U"\u00C9cau", LookupResult::Rejected, "een naam begint met een letter A tot Z", {"kept"}},
      {std::u32string(40000, U'a'), LookupResult::Rejected, "te lang", {"kept"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text.substr(0, 20)));
    SearchState state;
    state.RowCapacity = 20;
    VectorResultList list;
    list.Append(U"kept");
    const LookupOutcome outcome = LookUpEntry(c.text, state, file.reader, list, kC);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.reason, c.reason);
    EXPECT_EQ(Rows(list), c.rows);
    EXPECT_EQ(list.Selected(), c.result == LookupResult::Listed ? 0 : -1);
  }
}

TEST(LookUpEntry, WhatHappensToAPendingScan) {
  test::OpenList file(test::SearchTestList());
  const NumberFormat& f = kC;
  SearchState state;
  state.RowCapacity = 1;
  VectorResultList list;
  ASSERT_EQ(LookUpEntry(U"bru", state, file.reader, list, f).result, LookupResult::Listed);
  const SearchState pending = state;
  ASSERT_NE(pending.PendingLen, 0);

  // Rejected before any field was stored: the earlier search stays as it was.
  for (const std::u32string text : {U"1a", U"1001", U" 100", U"\u00E9"}) {
    EXPECT_EQ(LookUpEntry(text, state, file.reader, list, f).result, LookupResult::Rejected);
    EXPECT_EQ(state.PendingLen, pending.PendingLen);
    EXPECT_EQ(state.NextPos, pending.NextPos);
    EXPECT_EQ(state.MatchPattern, pending.MatchPattern);
  }
  EXPECT_EQ(LookUpEntry(U"10", state, file.reader, list, f).result, LookupResult::Nothing);
  EXPECT_EQ(state.NextPos, pending.NextPos);

  // Rejected after the new fields were stored: nothing stays pending.
  EXPECT_EQ(LookUpEntry(U"b[", state, file.reader, list, f).result, LookupResult::Rejected);
  EXPECT_EQ(state.MatchPattern, U"b[");
  EXPECT_EQ(state.PendingLen, 0);

  // Emptying the entry ends a pending scan too.
  ASSERT_EQ(LookUpEntry(U"bru", state, file.reader, list, f).result, LookupResult::Listed);
  ASSERT_NE(state.PendingLen, 0);
  EXPECT_EQ(LookUpEntry(U"", state, file.reader, list, f).result, LookupResult::Cleared);
  EXPECT_EQ(state.PendingLen, 0);
  EXPECT_TRUE(list.Rows().empty());
}

TEST(LookUpEntry, SeesTheFileAsItIsAtEachSearch) {
  test::OpenList file(test::SearchTestList());
  SearchState state;
  state.RowCapacity = 20;
  VectorResultList list;
  ASSERT_EQ(LookUpEntry(U"bru", state, file.reader, list, kC).result, LookupResult::Listed);

  // Another program rewrites the file in place.
  test::ListFileBuilder updated;
  updated.Key(1000, 91).Section(91, {"1000 BRUSSEL-CENTRUM"});
  updated.Section('B', {"1000 BRUSSEL-CENTRUM"});
  const std::string bytes = updated.Bytes();
  std::filesystem::resize_file(file.path, 0);
  std::ofstream(file.path, std::ios::binary) << bytes;
  EXPECT_EQ(LookUpEntry(U"bru", state, file.reader, list, kC).result, LookupResult::Listed);
  EXPECT_EQ(Rows(list), (Strings{"1000 BRUSSEL-CENTRUM"}));

  // Truncated at any length, every search ends in rows or a rejection.
  for (const size_t length :
       {bytes.size() - 5, size_t{9100}, size_t{9003}, size_t{4000}, size_t{0}}) {
    std::filesystem::resize_file(file.path, length);
    for (const std::u32string text : {U"1000", U"bru", U"b", U"zz"}) {
      const LookupOutcome outcome = LookUpEntry(text, state, file.reader, list, kC);
      const bool listed = outcome.result == LookupResult::Listed;
      EXPECT_TRUE(listed || outcome.result == LookupResult::Rejected) << length;
      EXPECT_EQ(listed, !list.Rows().empty() && outcome.reason.empty()) << length;
    }
  }
  std::filesystem::resize_file(file.path, 0);
  EXPECT_EQ(LookUpEntry(U"bru", state, file.reader, list, kC).reason,
            "geen gemeente begint met \"bru\"");
}

}  // namespace
}  // namespace vexo
