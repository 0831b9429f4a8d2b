#include <gtest/gtest.h>

#include "builder/Csv.h"
#include "builder/InputText.h"
#include "data/InputLimits.h"
#include "data/Utf8.h"

namespace vexo::builder {
namespace {

struct Row {
  int line;
  std::vector<std::string> fields;
  bool operator==(const Row&) const = default;
};

std::vector<Row> Parse(const std::string& utf8, char32_t delimiter = U',') {
  std::vector<Row> rows;
  ReadCsvRows(InputText(utf8), delimiter, [&](const CsvRow& row) {
    Row plain{row.line, {}};
    for (const auto& field : row.fields) plain.fields.push_back(ToUtf8(field));
    EXPECT_EQ(row.width, row.fields.size()) << utf8;
    rows.push_back(plain);
  });
  return rows;
}

std::u32string Characters(InputText text) {
  std::u32string characters;
  for (; !text.AtEnd(); text.Advance()) characters.push_back(text.Peek());
  return characters;
}

struct CsvCase {
  const char* what;
  std::string text;
  std::vector<Row> rows;
};

TEST(BuilderCsv, ReadsFieldsQuotesAndLineNumbers) {
  const std::vector<CsvCase> cases = {
      {"plain", "1000,BRUXELLES,Non", {{1, {"1000", "BRUXELLES", "Non"}}}},
      {"empty fields", "0612,Saint-Nicolas,,", {{1, {"0612", "Saint-Nicolas", "", ""}}}},
      {"delimiter in quotes", "\"a,b\",c", {{1, {"a,b", "c"}}}},
      {"doubled quote", "\"say \"\"hi\"\"\",x", {{1, {"say \"hi\"", "x"}}}},
      {"blanks around a quoted field", " \"a\" ,b", {{1, {"a", "b"}}}},
      {"quote inside an unquoted field", "L'Ecluse 5\"x,y", {{1, {"L'Ecluse 5\"x", "y"}}}},
      {"line break in quotes",
       "1,\"two\nlines\"\n2,x",
       {{1, {"1", "two\nlines"}}, {3, {"2", "x"}}}},
      {"CRLF, CR and a last line without break",
       "a,b\r\nc,d\re,f",
       {{1, {"a", "b"}}, {2, {"c", "d"}}, {3, {"e", "f"}}}},
      {"comments and blank lines keep the count",
       "# note, here\n\n\r\nx,y\n#\nz",
       {{4, {"x", "y"}}, {6, {"z"}}}},
      {"trailing delimiter", "a,\n", {{1, {"a", ""}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.text), c.rows) << c.what;
  // A tab delimiter is never taken for padding around a quoted field.
  EXPECT_EQ(Parse("1000\t\t\"X\"\t \"Y\" \t", U'\t'),
            (std::vector<Row>{{1, {"1000", "", "X", "Y", ""}}}));
}

TEST(BuilderCsv, ReportsBrokenQuotesWithTheirLine) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"a,b\n1000,\"Brussel\n2000,x\n", 2},  // never closed: the line where it opened
      {"a,b\nc,d\n\"x\"y,z\n", 3},           // text after the closing quote
  };
  for (const auto& [text, line] : cases) {
    try {
      Parse(text);
      ADD_FAILURE() << "no error for " << text;
    } catch (const CsvError& error) {
      EXPECT_EQ(error.line(), line) << text;
    }
  }
}

TEST(BuilderCsv, DetectsTheDelimiterOfTheFirstRow) {
  const std::vector<std::pair<std::string, char32_t>> cases = {
      {"1000;BRUXELLES;Non;Bruxelles", U';'},
      {"1000,BRUXELLES,Non,Bruxelles", U','},
      {"\"a;b;c\",d", U','},                  // delimiters inside quotes do not count
      {"# a; comment; first\n1000,X", U','},  // nor do comment lines
      {"Postcode\tPlaatsnaam\tDeelgemeente", U'\t'},
      {"1000", U','},
  };
  for (const auto& [text, delimiter] : cases)
    EXPECT_EQ(DetectDelimiter(InputText(text)), delimiter) << text;
}

// What a row keeps does not grow with the file: the first columns, each up to
// one character more than any field that is read, and the count of the rest.
TEST(BuilderCsv, KeepsTheFirstColumnsOfARowAndCutsLongFields) {
  const std::string wide = "1000,A,b,c,d,e,f,g,h,i,\"j,\"\n";
  std::vector<CsvRow> rows;
  const auto keep = [&](const CsvRow& row) { rows.push_back(row); };
  ReadCsvRows(InputText(wide), U',', keep);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].width, 11u);
  EXPECT_EQ(rows[0].fields.size(), limits::kKeptColumns);
  EXPECT_EQ(rows[0].fields.back(), U"g");

  const std::string name(3 * limits::kMaxFieldLength, 'x');
  for (const std::string& line : {"1000," + name + ",Oui\n", "1000,\"" + name + "\",Oui\n"}) {
    rows.clear();
    ReadCsvRows(InputText(line), U',', keep);
    ASSERT_EQ(rows.size(), 1u) << line.substr(0, 10);
    EXPECT_EQ(rows[0].fields[1], std::u32string(limits::kMaxFieldLength + 1, U'x'));
    EXPECT_EQ(rows[0].fields[2], U"Oui");
  }
}

TEST(BuilderInputText, DetectsTheEncoding) {
  const InputText bom(
      "\xEF\xBB\xBF"
      "4000,Li\xC3\xA8ge");
  EXPECT_EQ(bom.Encoding(), InputEncoding::Utf8);
  EXPECT_EQ(Characters(bom), U"4000,Li\u00E8ge");

  const InputText cp1252("4000,Li\xE8ge \x80");
  EXPECT_EQ(cp1252.Encoding(), InputEncoding::Windows1252);
  EXPECT_EQ(Characters(cp1252), U"4000,Li\u00E8ge \u20AC");

  // One byte that is not UTF-8 makes the whole file Windows-1252.
  const InputText mixed("Li\xC3\xA8ge,Li\xE8ge");
  EXPECT_EQ(mixed.Encoding(), InputEncoding::Windows1252);
  EXPECT_EQ(Characters(mixed), U"Li\u00C3\u00A8ge,Li\u00E8ge");

  // A character of four bytes, and the one after a character.
  InputText text("\xF0\x9F\x98\x80\xC3\xA9!");
  EXPECT_EQ(text.Peek(), U'\U0001F600');
  EXPECT_EQ(text.PeekNext(), U'\u00E9');
  text.Advance();
  text.Advance();
  EXPECT_EQ(text.Peek(), U'!');
  EXPECT_EQ(text.PeekNext(), std::nullopt);
  EXPECT_TRUE(Characters(InputText("")).empty());
}

}  // namespace
}  // namespace vexo::builder
