// A1-style references: the whole sheet and nothing beyond it.
#include <gtest/gtest.h>

#include "workbook/CellReference.h"

namespace vexo::workbook {
namespace {

TEST(CellReference, ReadsEveryPlaceOfTheSheet) {
  struct Case {
    const char* reference;
    uint32_t column;
    int32_t row;
  };
  const Case cases[] = {
      {"A1", 0, 1},     {"Z9", 25, 9},  {"AA10", 26, 10},
      {"AZ2", 51, 2},   {"BA3", 52, 3}, {"ZZ4", 701, 4},
      {"AAA5", 702, 5}, {"H08", 7, 8},  {"XFD1048576", 16383, 1048576},
  };
  for (const Case& c : cases) {
    const std::optional<CellPlace> place = ParseCellReference(c.reference);
    ASSERT_TRUE(place.has_value()) << c.reference;
    EXPECT_EQ(place->column, c.column) << c.reference;
    EXPECT_EQ(place->row, c.row) << c.reference;
  }
  EXPECT_EQ(CellName(0, 1), "A1");
  EXPECT_EQ(CellName(25, 26), "Z26");
  EXPECT_EQ(CellName(26, 1), "AA1");
  EXPECT_EQ(CellName(701, 1), "ZZ1");
  EXPECT_EQ(CellName(16383, 1048576), "XFD1048576");
}

TEST(CellReference, RefusesAnythingElse) {
  for (const char* reference :
       {"", "A", "1", "1A", "a1", "A0", "A-1", "A+1", "A1 ", " A1", "A1B", "$A$1", "XFE1", "ZZZ1",
        "ABCD1", "A1048577", "A99999999999", "A4294967297"}) {
    EXPECT_FALSE(ParseCellReference(reference).has_value()) << reference;
  }
  for (const char* row : {"", "0", "-1", "+1", "1.5", "1e3", "1048577", "4294967297", " 1"})
    EXPECT_FALSE(ParseRowNumber(row).has_value()) << row;
  EXPECT_EQ(ParseRowNumber("0042"), 42);
}

}  // namespace
}  // namespace vexo::workbook
