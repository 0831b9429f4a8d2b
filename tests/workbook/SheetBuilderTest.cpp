// The sheet builder that both readers feed: which cells become which rows, and
// how much a file of its size may give.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ExpectedCells.h"
#include "data/InputLimits.h"
#include "workbook/SheetBuilder.h"

namespace vexo::workbook {
namespace {

using namespace test;
using ::testing::HasSubstr;

// The reader's buffer of texts in these tests: "Gent" at 0, "Liège" at 4.
const std::string kReaderTexts = "GentLiège";
constexpr TextRef kGent{0, 4, false};
constexpr TextRef kLiege{4, 6, false};

Sheet Rows(SheetBuilder& builder) {
  Sheet rows;
  builder.HandOnRows([&](const SheetRow& row) { rows.push_back(row); });
  return rows;
}

struct PutCase {
  const char* what;
  std::function<void(SheetBuilder&)> put;
  Sheet expected;
};

TEST(SheetBuilder, MakesRowsOfTheCellsAsTheSpreadsheetShowsThem) {
  const PutCase cases[] = {
      {"each kind of cell",
       [](SheetBuilder& b) {
         b.PutNumber(1, 0, 1000);
         b.PutText(1, 1, kLiege);
         b.PutBoolean(1, 2, true);
         b.PutBoolean(1, 3, false);
         b.PutError(1, 4);
         b.PutText(1, 5, b.Keep("eigen"));
       },
       {{1,
         {Number(1000), Text(U"Liège"), Boolean(true), Boolean(false), Error(), Text(U"eigen")}}}},
      {"a later value replaces an earlier one",
       [](SheetBuilder& b) {
         b.PutNumber(1, 0, 1);
         b.PutText(1, 0, kGent);
       },
       {{1, {Text(U"Gent")}}}},
      {"a later value replaces one put long before",
       [](SheetBuilder& b) {
         b.PutNumber(1, 0, 1);
         b.PutNumber(2, 0, 2);
         b.PutNumber(1, 0, 11);
       },
       {{1, {Number(11)}}, {2, {Number(2)}}}},
      {"an empty cell leaves the value before it",
       [](SheetBuilder& b) {
         b.PutNumber(1, 0, 1);
         b.PutEmpty(1, 0);
         b.PutText(1, 1, kGent);
         b.PutText(1, 1, TextRef{0, 0, false});
       },
       {{1, {Number(1), Text(U"Gent")}}}},
      {"a text of no characters is an empty cell",
       [](SheetBuilder& b) {
         b.PutText(1, 0, b.Keep(""));
         b.PutNumber(1, 1, 2);
         b.PutText(2, 0, TextRef{4, 0, false});
       },
       {{1, {Empty(), Number(2)}}}},
      {"rows of empty cells only are left out",
       [](SheetBuilder& b) {
         b.PutEmpty(1, 0);
         b.PutEmpty(1, 7);
         b.PutNumber(2, 0, 2);
       },
       {{2, {Number(2)}}}},
      {"empty cells after the last value are left out",
       [](SheetBuilder& b) {
         b.PutEmpty(1, 0);
         b.PutNumber(1, 1, 1);
         b.PutEmpty(1, 5);
       },
       {{1, {Empty(), Number(1)}}}},
      {"columns beyond the kept ones are dropped",
       [](SheetBuilder& b) {
         b.PutNumber(1, limits::kKeptColumns - 1, 8);
         b.PutNumber(1, limits::kKeptColumns, 9);
         b.PutText(2, limits::kKeptColumns, kGent);
         b.PutNumber(3, 16383, 1);
       },
       {{1, {Empty(), Empty(), Empty(), Empty(), Empty(), Empty(), Empty(), Number(8)}}}},
      {"rows in any order come out ascending, the last cell for a place winning",
       [](SheetBuilder& b) {
         b.PutNumber(3, 1, 3);
         b.PutNumber(1, 2, 1);
         b.PutNumber(3, 0, 30);
         b.PutNumber(1, 2, 10);
         b.PutNumber(65536, 0, 7);
         b.PutNumber(2, 0, 2);
       },
       {{1, {Empty(), Empty(), Number(10)}},
        {2, {Number(2)}},
        {3, {Number(30), Number(3)}},
        {65536, {Number(7)}}}},
  };
  for (const PutCase& c : cases) {
    SheetBuilder builder(1000, kReaderTexts);
    c.put(builder);
    EXPECT_EQ(Rows(builder), c.expected) << c.what;
  }
  EXPECT_TRUE(SheetBuilder::Keeps(limits::kKeptColumns - 1));
  EXPECT_FALSE(SheetBuilder::Keeps(limits::kKeptColumns));
}

// The reader's buffer may grow, and move, while cells are put: a cell holds
// where its text lies, not a pointer into it.
TEST(SheetBuilder, FindsTextsInAReaderBufferThatGrew) {
  std::string texts = "Aalst";
  SheetBuilder builder(1000, texts);
  builder.PutText(1, 0, {0, 5, false});
  texts += std::string(100'000, 'x') + "Brugge";
  builder.PutText(2, 0, {100'005, 6, false});
  EXPECT_EQ(Rows(builder), (Sheet{{1, {Text(U"Aalst")}}, {2, {Text(U"Brugge")}}}));
}

// The message the builder refuses `put` with, or "" if it takes every cell.
std::string Refusal(size_t fileSize, const std::string& texts,
                    const std::function<void(SheetBuilder&)>& put) {
  SheetBuilder builder(fileSize, texts);
  try {
    put(builder);
  } catch (const WorkbookError& error) {
    return error.what();
  }
  return "";
}

// Cells at different places: `count` of them, eight to a row.
void PutCells(SheetBuilder& builder, size_t count) {
  for (size_t i = 0; i < count; ++i) builder.PutNumber(static_cast<int32_t>(i / 8 + 1), i % 8, 1);
}

// The text at 0 in `texts`, `count` times.
void PutTexts(SheetBuilder& builder, uint32_t length, size_t count) {
  for (size_t i = 0; i < count; ++i)
    builder.PutText(static_cast<int32_t>(i / 8 + 1), i % 8, {0, length, false});
}

TEST(SheetBuilder, TakesNoMoreThanItsFileMayHold) {
  constexpr const char* kTooManyCells =
      "het werkblad heeft meer cellen dan bij de grootte van het bestand past";
  constexpr const char* kTooMuchText =
      "de cellen van het werkblad tonen samen meer tekst dan bij de grootte van het bestand past";
  const size_t floor = limits::kMinCells;
  const size_t large = 16 * floor + 1600;  // a file whose own size gives 100 cells more
  const std::string word = std::string(999, 'a') + "é";  // 1000 characters in 1001 bytes
  const size_t words = limits::kMinTextBudget / 1000;    // within the floor of text
  const auto rest = static_cast<uint32_t>(limits::kMinTextBudget - words * 1000);  // 'a's
  const size_t perByte = words * 1000;  // a file whose size allows 4 times that
  struct Case {
    const char* what;
    size_t fileSize;
    std::function<void(SheetBuilder&)> put;
    const char* refusal;  // "" for none
  };
  const Case cases[] = {
      {"the floor of cells", 0, [&](SheetBuilder& b) { PutCells(b, floor); }, ""},
      {"one cell beyond the floor", 0, [&](SheetBuilder& b) { PutCells(b, floor + 1); },
       kTooManyCells},
      {"a cell per 16 bytes of a large file", large,
       [&](SheetBuilder& b) { PutCells(b, floor + 100); }, ""},
      {"one more in a large file", large, [&](SheetBuilder& b) { PutCells(b, floor + 101); },
       kTooManyCells},
      {"cells written over the one just put cost nothing", 0,
       [&](SheetBuilder& b) {
         PutCells(b, floor);
         for (int i = 0; i < 1000; ++i) b.PutNumber(static_cast<int32_t>(floor / 8), 7, i);
       },
       ""},
      {"empty cells and dropped columns cost nothing", 0,
       [&](SheetBuilder& b) {
         PutCells(b, floor);
         for (int32_t row = 1; row < 1000; ++row) {
           b.PutEmpty(row + 100'000, 0);
           b.PutNumber(row, limits::kKeptColumns, 1);
         }
       },
       ""},
      {"the floor of text, counted in characters", 0,
       [&](SheetBuilder& b) {
         PutTexts(b, 1001, words);
         PutTexts(b, rest, 1);
       },
       ""},
      {"one character beyond the floor of text", 0,
       [&](SheetBuilder& b) {
         PutTexts(b, 1001, words);
         PutTexts(b, rest + 1, 1);
       },
       kTooMuchText},
      {"4 characters per byte of a large file", perByte,
       [&](SheetBuilder& b) { PutTexts(b, 1001, 4 * words); }, ""},
      {"a text beyond 4 characters per byte", perByte,
       [&](SheetBuilder& b) { PutTexts(b, 1001, 4 * words + 1); }, kTooMuchText},
      {"text is counted as it is put, also where a later cell replaces it", 0,
       [&](SheetBuilder& b) {
         for (size_t i = 0; i <= words; ++i) b.PutText(1, 0, {0, 1001, false});
       },
       kTooMuchText},
  };
  const std::string texts = word + std::string(limits::kMinTextBudget, 'b');
  for (const Case& c : cases) {
    const std::string refusal = Refusal(c.fileSize, texts, c.put);
    if (*c.refusal == '\0')
      EXPECT_EQ(refusal, "") << c.what;
    else
      EXPECT_THAT(refusal, HasSubstr(c.refusal)) << c.what;
  }
}

}  // namespace
}  // namespace vexo::workbook
