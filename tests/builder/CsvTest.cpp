#include <gtest/gtest.h>

#include "builder/Csv.h"
#include "builder/InputText.h"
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
  for (const auto& row : ParseCsv(FromUtf8(utf8).value(), delimiter)) {
    Row plain{row.line, {}};
    for (const auto& field : row.fields) plain.fields.push_back(ToUtf8(field));
    rows.push_back(plain);
  }
  return rows;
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
    EXPECT_EQ(DetectDelimiter(FromUtf8(text).value()), delimiter) << text;
}

TEST(BuilderInputText, DetectsTheEncoding) {
  const auto bom = DecodeInput(
      "\xEF\xBB\xBF"
      "4000,Li\xC3\xA8ge");
  EXPECT_EQ(bom.encoding, InputEncoding::Utf8);
  EXPECT_EQ(bom.text, U"4000,Li\u00E8ge");

  const auto cp1252 = DecodeInput("4000,Li\xE8ge \x80");
  EXPECT_EQ(cp1252.encoding, InputEncoding::Windows1252);
  EXPECT_EQ(cp1252.text, U"4000,Li\u00E8ge \u20AC");

  // One byte that is not UTF-8 makes the whole file Windows-1252.
  const auto mixed = DecodeInput("Li\xC3\xA8ge,Li\xE8ge");
  EXPECT_EQ(mixed.encoding, InputEncoding::Windows1252);
  EXPECT_EQ(mixed.text, U"Li\u00C3\u00A8ge,Li\u00E8ge");
}

}  // namespace
}  // namespace vexo::builder
