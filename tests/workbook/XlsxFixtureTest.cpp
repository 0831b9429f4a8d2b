// Workbooks saved by LibreOffice Calc (tests/workbook/fixtures, made by
// make-xlsx-fixtures.py from data/sample.csv): the reader gives the rows the
// program wrote.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ExpectedCells.h"
#include "data/Utf8.h"
#include "workbook/XlsxSheet.h"

namespace vexo::workbook {
namespace {

using namespace test;
using ::testing::ElementsAre;

// Beside this source file, so the tests find them from any build folder and
// under Wine (whose drive Z: is the Linux root).
const std::filesystem::path kHere = std::filesystem::path(__FILE__).parent_path();

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file.good()) << path;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

TEST(XlsxFixture, TheSampleListSavedByLibreOffice) {
  // data/sample.csv without its comments, under the header the fixture has.
  Sheet expected = {{1, {Text(U"Postcode"), Text(U"Plaatsnaam"), Text(U"Hoofdgemeente")}}};
  std::istringstream lines(ReadFile(kHere / "../../data/sample.csv"));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line.starts_with('#') || line.starts_with("postcode;")) continue;
    const size_t first = line.find(';');
    const size_t second = line.find(';', first + 1);
    SheetRow row{static_cast<int32_t>(expected.size() + 1),
                 {Number(std::stod(line.substr(0, first))),
                  Text(FromUtf8(line.substr(first + 1, second - first - 1)).value())}};
    if (second + 1 < line.size())
      row.cells.push_back(Text(FromUtf8(line.substr(second + 1)).value()));
    expected.push_back(row);
  }
  ASSERT_GT(expected.size(), 250u);
  EXPECT_EQ(ReadXlsxSheet(ReadFile(kHere / "fixtures/sample-list.xlsx")), expected);
}

TEST(XlsxFixture, EveryKindOfCellSavedByLibreOffice) {
  const Cell empty, error{Cell::Kind::Error, {}, 0};
  const Cell no{Cell::Kind::Boolean, {}, 0};
  EXPECT_THAT(
      ReadXlsxSheet(ReadFile(kHere / "fixtures/sample-mixed.xlsx")),
      ElementsAre(
          SheetRow{
              1, {Text(U"Postcode"), Text(U"Plaatsnaam"), Text(U"Hoofdgemeente"), Text(U"Soort")}},
          SheetRow{2, {Number(1000), Text(U"Brussel")}},
          SheetRow{3, {Number(1000), Text(U"Bruxelles")}},
          SheetRow{4, {Number(1020), Text(U"Laken"), Text(U"Brussel")}},
          SheetRow{5, {Number(1020), Text(U"Laeken"), Text(U"Bruxelles")}},
          SheetRow{6, {Number(1030), Text(U"Schaarbeek")}},
          SheetRow{7, {Number(1030), Text(U"Schaerbeek")}},
          // A formula's text (t="str"), its error (t="e"), its boolean (t="b");
          // LibreOffice writes a boolean constant as the number 1.
          SheetRow{8, {Number(9000), Text(U"Gent"), empty, Text(U"Gent (Oost-Vlaanderen)")}},
          SheetRow{9, {Number(8000), Text(U"Brugge"), empty, error, Number(1), no}},
          // Rich text runs joined; a date is its serial number; column J dropped.
          SheetRow{10, {Number(3000), Text(U"Leuven"), empty, Number(2.5), Number(45322)}},
          SheetRow{13, {Number(612), Text(U" Sinterklaas")}}));
}

}  // namespace
}  // namespace vexo::workbook
