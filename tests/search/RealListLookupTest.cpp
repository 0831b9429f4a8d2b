// The engine on a data file built from bpost's list, when it is at hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "builder/ListFileBuild.h"
#include "data/ListFileReader.h"
#include "data/Utf8.h"
#include "data/CaseMapping.h"
#include "search/Lookup.h"
#include "search/QueryRun.h"
#include "support/TempDir.h"

namespace vexo {
namespace {

const NumberFormat kC{U'.', std::nullopt};

// The name as the accent-tolerant search sees it: lower case, with the
// accented forms of a, e, o and u folded to the plain vowel.
std::u32string Folded(std::u32string text) {
  for (char32_t& ch : text) {
    ch = ToLower1252(ch);
    switch (ch) {
      case U'\u00E0':
      case U'\u00E2':
        ch = U'a';
        break;
      case U'\u00E9':
      case U'\u00E8':
      case U'\u00EB':
      case U'\u00EA':
        ch = U'e';
        break;
      case U'\u00F6':
      case U'\u00F4':
        ch = U'o';
        break;
      case U'\u00FC':
      case U'\u00FB':
        ch = U'u';
        break;
      default:
        break;
    }
  }
  return text;
}

class RealList : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* shared = std::getenv("VEXO_SHARED_DATA");
    csv_ = std::filesystem::path(shared ? shared : "") / "zipcodes_num_fr.csv";
    if (!shared || !std::filesystem::is_regular_file(csv_)) GTEST_SKIP() << "no bpost list";
    path_ = dir_.Write("Vexo.lst", builder::BuildListFileFromPaths({csv_.string()}).bytes);
    reader_.Open(path_);
  }
  std::filesystem::path csv_;
  test::TempDir dir_;
  std::string path_;
  ListFileReader reader_;
};

TEST_F(RealList, EveryPostcodeOfTheListAndNoOther) {
  std::set<int> postcodes;
  std::ifstream in(csv_);
  for (std::string line; std::getline(in, line);) {
    if (line.size() > 4 && line[4] == ',' && line[0] >= '1' && line[0] <= '9')
      postcodes.insert(std::stoi(line.substr(0, 4)));
  }
  ASSERT_GT(postcodes.size(), 1000u);
  for (int postcode = 1000; postcode <= 9999; ++postcode) {
    const std::string digits = std::to_string(postcode);
    const QueryRun run = RunQuery(std::u32string(digits.begin(), digits.end()), reader_, kC, {});
    if (!postcodes.count(postcode)) {
      EXPECT_EQ(run.outcome.result, LookupResult::Rejected) << postcode;
      continue;
    }
    EXPECT_EQ(run.outcome.result, LookupResult::Listed) << postcode;
    for (const auto& row : run.rows) EXPECT_EQ(ToUtf8(row.substr(0, 5)), digits + " ");
  }
}

TEST_F(RealList, TwoLetterPrefixesListOnlyMatchingNames) {
  size_t listed = 0;
  for (char32_t first = U'a'; first <= U'z'; ++first) {
    for (char32_t second = U'a'; second <= U'z'; ++second) {
      const std::u32string prefix{first, second};
      const QueryRun run = RunQuery(prefix, reader_, kC, {});
      for (const auto& row : run.rows) {
        EXPECT_EQ(Folded(row.substr(5, 2)), prefix) << ToUtf8(row);
        ++listed;
      }
    }
  }
  EXPECT_GT(listed, 2500u);
}

}  // namespace
}  // namespace vexo
