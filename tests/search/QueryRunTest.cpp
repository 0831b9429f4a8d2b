#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SearchTestList.h"
#include "search/QueryRun.h"

namespace vexo {
namespace {

const NumberFormat kC{U'.', std::nullopt};

TEST(RunQuery, BatchesAsRequested) {
  std::vector<std::string> records;
  for (int i = 0; i < 2500; ++i) records.push_back("1000 A" + std::to_string(i));
  test::OpenList file(test::ListFileBuilder().Section('A', records));
  struct Case {
    QueryBatches batches;
    size_t rows;
  };
  const Case cases[] = {
      {{std::nullopt, 0}, 2500},  // everything, over several continuations
      {{5, 0}, 5},
      {{5, 1}, 1000},
      {{5, 2}, 1995},
      {{5, 100}, 2500},
      {{1000, 3}, 1000},  // continuations have no room
      {{32767, 0}, 2500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    const QueryRun run = RunQuery(U"a", file.reader, kC, c.batches);
    EXPECT_EQ(run.outcome.result, LookupResult::Listed);
    ASSERT_EQ(run.rows.size(), c.rows);
    // File order, nothing skipped or repeated: the last row is record number rows - 1.
    const std::string last = "1000 A" + std::to_string(c.rows - 1);
    EXPECT_EQ(run.rows.back(), std::u32string(last.begin(), last.end()));
  }
}

TEST(RunQuery, NoRowCapacityRejectsLikeTheWindow) {
  test::OpenList file(test::SearchTestList());
  const QueryRun run = RunQuery(U"bru", file.reader, kC, {0, 5});
  EXPECT_EQ(run.outcome.result, LookupResult::Rejected);
  EXPECT_TRUE(run.rows.empty());
}

}  // namespace
}  // namespace vexo
