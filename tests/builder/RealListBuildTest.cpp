// Builds from bpost's real list (when the shared data folder is present) and
// proves through the search engine that every locality is found.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "BuiltList.h"
#include "builder/Collation.h"
#include "builder/ListFileBuild.h"
#include "builder/ListFileCheck.h"
#include "data/Utf8.h"

namespace vexo::builder {
namespace {

using test::BuiltList;

// A file of the shared data folder; empty when it is not there.
std::string SharedFile(const char* name) {
  const char* folder = std::getenv("VEXO_SHARED_DATA");
  if (folder == nullptr) return {};
  const auto path = std::filesystem::path(folder) / name;
  return std::filesystem::is_regular_file(path) ? path.string() : std::string();
}

std::string SharedList() {
  return SharedFile("zipcodes_num_fr.csv");
}

// The file's lines read plainly (it has no quoted fields): postcode -> names.
std::map<std::string, std::set<std::string>> Localities(const std::string& path) {
  std::map<std::string, std::set<std::string>> byPostcode;
  std::istringstream lines(ReadInputFile(path));
  std::string line;
  while (std::getline(lines, line)) {
    const size_t comma = line.find(',');
    const size_t next = line.find(',', comma + 1);
    std::string name = line.substr(comma + 1, next - comma - 1);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    byPostcode[line.substr(0, comma)].insert(name);
  }
  return byPostcode;
}

// The row that the list shows for a record: its first 48 characters.
std::string Shown(const std::string& postcode, const std::string& name) {
  const std::u32string row = FromUtf8(postcode + " " + name).value();
  return ToUtf8(row.substr(0, 48));
}

class BuilderRealList : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = SharedList();
    if (path_.empty()) GTEST_SKIP() << "VEXO_SHARED_DATA holds no zipcodes_num_fr.csv";
    localities_ = Localities(path_);
    built_ = BuildListFileFromPaths({path_});
  }

  std::string path_;
  std::map<std::string, std::set<std::string>> localities_;
  BuildResult built_;
};

TEST_F(BuilderRealList, EveryPostcodeListsExactlyItsLocalities) {
  BuiltList list(built_.bytes);
  int postcodesSearched = 0;
  for (int n = 1000; n <= 9999; ++n) {
    const std::string postcode = std::to_string(n);
    const auto it = localities_.find(postcode);
    std::multiset<std::string> expected;
    if (it != localities_.end())
      for (const auto& name : it->second) expected.insert(Shown(postcode, name));
    const auto rows = list.Search(postcode);
    ASSERT_EQ(std::multiset<std::string>(rows.begin(), rows.end()), expected) << postcode;
    postcodesSearched += it != localities_.end();
  }
  EXPECT_EQ(postcodesSearched, 1191);  // 1192 postcodes, one of them 0612
}

TEST_F(BuilderRealList, EveryLocalityIsFoundByTheStartOfItsName) {
  BuiltList list(built_.bytes);
  int searched = 0;
  for (const auto& [postcode, names] : localities_) {
    for (const auto& name : names) {
      // The name from its first letter on, typed with that letter plain
      // (Écaussinnes as "Eca"), its first four characters.
      const std::u32string full = FromUtf8(name).value();
      size_t first = 0;
      while (first < full.size() && !SectionLetter(full[first])) ++first;
      ASSERT_LT(first, full.size()) << name;
      const std::u32string filed = full.substr(first);
      std::u32string typed = filed.substr(0, 4);
      typed[0] = *SectionLetter(typed[0]);
      const auto rows = list.Search(ToUtf8(typed));
      EXPECT_THAT(rows, ::testing::Contains(Shown(postcode, ToUtf8(filed))))
          << postcode << " " << name << " typed as " << ToUtf8(typed);
      ++searched;
    }
  }
  EXPECT_GT(searched, 2800);
}

TEST_F(BuilderRealList, IsSoundAndTheSameOnEveryBuild) {
  const auto report = CheckListFile(built_.bytes);
  EXPECT_THAT(report.problems, ::testing::IsEmpty());
  EXPECT_TRUE(report.sound);
  EXPECT_EQ(report.postcodes, 1191);
  EXPECT_LE(report.largestPostcodeSectionRecords, 40);
  EXPECT_EQ(BuildListFileFromPaths({path_}).bytes, built_.bytes);
}

// bpost's workbook holds the same rows as the CSV, with a header row above
// them and postcodes in number cells (0612 as the number 612): the data file
// built from it is the same, byte for byte.
TEST_F(BuilderRealList, TheWorkbookBuildsTheSameFileAsTheCsv) {
  const std::string workbook = SharedFile("zipcodes_num_fr.xls");
  if (workbook.empty()) GTEST_SKIP() << "VEXO_SHARED_DATA holds no zipcodes_num_fr.xls";
  const BuildResult fromWorkbook = BuildListFileFromPaths({workbook});
  EXPECT_EQ(fromWorkbook.bytes, built_.bytes);
  // The same notable rows, named by the row the spreadsheet shows (one below
  // the CSV's line: the header comes first).
  ASSERT_EQ(fromWorkbook.warnings.size(), built_.warnings.size());
  EXPECT_THAT(fromWorkbook.warnings.front(),
              ::testing::HasSubstr("zipcodes_num_fr.xls, rij 3: \"1005 Assembl"));
  EXPECT_THAT(built_.warnings.front(), ::testing::HasSubstr("zipcodes_num_fr.csv:2: \"1005 Assembl"));
}

}  // namespace
}  // namespace vexo::builder
