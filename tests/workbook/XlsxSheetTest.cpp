// The .xlsx reader on workbooks composed in the test from a few XML parts:
// every kind of cell, how rows and cells are placed, how the first sheet is
// found, and a table of hostile files, each refused with its reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ExpectedCells.h"
#include "XlsxPackage.h"
#include "ZipWriter.h"
#include "data/InputLimits.h"
#include "data/Utf8.h"
#include "workbook/Worksheet.h"
#include "workbook/XlsxSheet.h"

namespace vexo::workbook {
namespace {

using namespace test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string ErrorReading(const std::string& bytes) {
  try {
    ReadXlsxSheet(bytes);
  } catch (const WorkbookError& error) {
    return error.what();
  }
  return "";
}

TEST(XlsxSheet, ReadsEveryKindOfCell) {
  const XlsxPackage package(
      "<row r=\"1\" spans=\"1:8\">"
      "<c r=\"A1\" t=\"s\"><v>0</v></c>"
      "<c r=\"B1\" t=\"inlineStr\"><is><t>Inline</t></is></c>"
      "<c r=\"C1\" t=\"str\"><f>A1&amp;\"\"</f><v>Formula</v></c>"
      "<c r=\"D1\" s=\"2\"><v>1000</v></c>"
      "<c r=\"E1\" t=\"n\"><v>-2.5E-3</v></c>"
      "<c r=\"F1\" t=\"b\"><v>1</v></c>"
      "<c r=\"G1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
      "<c r=\"H1\" t=\"d\"><v>2024-01-31T00:00:00</v></c>"
      "</row>"
      "<row r=\"2\">"
      "<c r=\"A2\" t=\"b\"><v>0</v></c>"
      "<c r=\"B2\" s=\"3\"/>"
      "<c r=\"C2\" t=\"s\"><v> 1 </v></c>"
      "<c r=\"D2\"><v>+7</v></c>"
      "<c r=\"E2\"><v>1.5</v></c>"
      "</row>",
      {"<t>Brussel</t>", "<t>Liège</t>"});
  EXPECT_THAT(
      ReadXlsxSheet(package.Bytes()),
      ElementsAre(SheetRow{1,
                           {Text(U"Brussel"), Text(U"Inline"), Text(U"Formula"), Number(1000),
                            Number(-0.0025), Boolean(true), Error(), Text(U"2024-01-31T00:00:00")}},
                  SheetRow{2, {Boolean(false), Empty(), Text(U"Liège"), Number(7), Number(1.5)}}));
}

TEST(XlsxSheet, JoinsRichTextRunsAndLeavesOutPhoneticRuns) {
  const XlsxPackage package(
      "<row r=\"1\">"
      "<c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c t=\"s\"><v>2</v></c>"
      "<c t=\"s\"><v>3</v></c><c t=\"s\"><v>4</v></c>"
      "<c t=\"inlineStr\"><is><r><t>In</t></r><r><rPr><i/></rPr><t>line</t></r>"
      "<rPh sb=\"0\" eb=\"1\"><t>no</t></rPh></is></c>"
      "</row>",
      {"<t xml:space=\"preserve\"> Sint-Niklaas </t>",
       "<r><t>Sint-</t></r><r><rPr><b/><sz val=\"11\"/></rPr><t>Jans-Molenbeek</t></r>"
       "<rPh sb=\"0\" eb=\"4\"><t>phonetic</t></rPh><phoneticPr fontId=\"1\"/>",
       "<t>Line_x000D_break, _x005F_x0041_ _xD800_ &amp; &#233;<![CDATA[ <cdata>]]></t>", "<t/>",
       "<t>Watermaal-Bosvoorde</t>"});
  EXPECT_THAT(ReadXlsxSheet(package.Bytes()),
              ElementsAre(SheetRow{1,
                                   {Text(U" Sint-Niklaas "), Text(U"Sint-Jans-Molenbeek"),
                                    Text(U"Line\rbreak, _x0041_ _xD800_ & é <cdata>"), Empty(),
                                    Text(U"Watermaal-Bosvoorde"), Text(U"Inline")}}));
}

TEST(XlsxSheet, PlacesRowsAndCellsWithoutReferencesAfterTheLastOne) {
  const XlsxPackage package(
      "<row><c><v>1</v></c><c r=\"C1\"><v>3</v></c><c><v>4</v></c></row>"
      "<row r=\"5\"><c r=\"B5\"><v>52</v></c></row>"
      "<row><c/><c><v>62</v></c></row>"
      "<row/>"
      "<row><c><v>8</v></c></row>"
      "<row r=\"1048576\"><c r=\"A1048576\"><v>1</v></c><c r=\"XFD1048576\"><v>2</v></c></row>");
  EXPECT_THAT(ReadXlsxSheet(package.Bytes()),
              ElementsAre(SheetRow{1, {Number(1), Empty(), Number(3), Number(4)}},
                          SheetRow{5, {Empty(), Number(52)}}, SheetRow{6, {Empty(), Number(62)}},
                          SheetRow{8, {Number(8)}}, SheetRow{1048576, {Number(1)}}));
}

TEST(XlsxSheet, KeepsTheFirstColumnsAndOnlyRowsWithContent) {
  const XlsxPackage package(
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t></t></is></c>"
      "<c r=\"I1\"><v>9</v></c><c r=\"XFD1\" t=\"s\"><v>0</v></c></row>"
      "<row r=\"2\"><c r=\"H2\"><v>8</v></c><c r=\"I2\"><v>9</v></c></row>"
      "<row r=\"3\"><c r=\"A3\"><v>1</v></c><c r=\"B3\" t=\"s\"><v>0</v></c>"
      "<c r=\"C3\" t=\"str\"><v></v></c><c r=\"D3\" s=\"1\"/><c r=\"E3\" t=\"b\"/></row>",
      {"<t></t>"});
  const Cell empty;
  EXPECT_THAT(ReadXlsxSheet(package.Bytes()),
              ElementsAre(SheetRow{2, {empty, empty, empty, empty, empty, empty, empty, Number(8)}},
                          SheetRow{3, {Number(1)}}));
}

TEST(XlsxSheet, SortsRowsAndLetsTheLaterCellForAPlaceWin) {
  const XlsxPackage package(
      "<row r=\"3\"><c r=\"A3\"><v>3</v></c></row>"
      "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>10</v></c></row>"
      "<row r=\"3\"><c r=\"B3\"><v>33</v></c></row>"
      "<row r=\"1\"><c r=\"A1\"><v>100</v></c><c r=\"A1\"><v>111</v></c><c r=\"B1\"/></row>"
      "<row r=\"2\"><c r=\"C2\" t=\"str\"><v></v></c></row>");
  // An empty cell is no value: it leaves the earlier one in place.
  EXPECT_THAT(ReadXlsxSheet(package.Bytes()), ElementsAre(SheetRow{1, {Number(111), Number(10)}},
                                                          SheetRow{3, {Number(3), Number(33)}}));
}

// A package whose first sheet ("First") holds the text "first" in A1 and whose
// other sheet holds "other", its parts placed as `layout` says.
struct Layout {
  const char* what;
  std::string mainTarget;     // in _rels/.rels; "" for no such part
  std::string mainPart;       // where the workbook lies
  std::string firstTarget;    // the first sheet's target, seen from the workbook
  std::string firstPart;      // where the first sheet lies
  std::string stringsTarget;  // "" for no shared strings relationship
  std::string stringsPart;    // where the shared strings lie
};

std::string WithLayout(const Layout& layout) {
  const std::string worksheet = test::kRelationshipType + std::string("worksheet");
  std::vector<test::ZipEntry> entries;
  if (!layout.mainTarget.empty())
    entries.push_back(
        {"_rels/.rels",
         test::RelationshipsXml({
             {"rId1", test::kRelationshipType + std::string("officeDocument"), layout.mainTarget},
         })});
  entries.push_back({layout.mainPart, test::WorkbookXml({"rId9", "rId2"})});
  std::vector<test::RelationshipSpec> relationships = {
      {"rId2", worksheet, "worksheets/other.xml"},
      {"rId9", worksheet, layout.firstTarget},
  };
  if (!layout.stringsTarget.empty())
    relationships.push_back(
        {"rId3", test::kRelationshipType + std::string("sharedStrings"), layout.stringsTarget});
  const size_t slash = layout.mainPart.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : layout.mainPart.substr(0, slash + 1);
  const std::string name = layout.mainPart.substr(folder.size());
  entries.push_back({folder + "_rels/" + name + ".rels", test::RelationshipsXml(relationships)});
  entries.push_back(
      {folder + "worksheets/other.xml", test::WorksheetXml("<row><c t=\"s\"><v>1</v></c></row>")});
  entries.push_back({layout.firstPart, test::WorksheetXml("<row><c t=\"s\"><v>0</v></c></row>")});
  entries.push_back({layout.stringsPart, test::SharedStringsXml({"<t>first</t>", "<t>other</t>"})});
  return test::WriteZip(entries).bytes;
}

TEST(XlsxSheet, FindsTheFirstSheetThroughTheRelationships) {
  const Layout layouts[] = {
      {"as Excel writes it", "xl/workbook.xml", "xl/workbook.xml", "worksheets/sheet9.xml",
       "xl/worksheets/sheet9.xml", "sharedStrings.xml", "xl/sharedStrings.xml"},
      {"absolute targets", "/xl/workbook.xml", "xl/workbook.xml", "/xl/worksheets/sheet9.xml",
       "xl/worksheets/sheet9.xml", "/xl/sharedStrings.xml", "xl/sharedStrings.xml"},
      {"targets with . and ..", "./xl/./workbook.xml", "xl/workbook.xml", "../data/sheet.xml",
       "data/sheet.xml", "./../xl/strings/../sharedStrings.xml", "xl/sharedStrings.xml"},
      {"the workbook elsewhere", "book/main.xml", "book/main.xml", "sheets/first.xml",
       "book/sheets/first.xml", "../strings/shared.xml", "strings/shared.xml"},
      {"a workbook at the root", "main.xml", "main.xml", "first.xml", "first.xml", "strings.xml",
       "strings.xml"},
      {"no package relationships", "", "xl/workbook.xml", "worksheets/sheet9.xml",
       "xl/worksheets/sheet9.xml", "sharedStrings.xml", "xl/sharedStrings.xml"},
      {"no shared strings relationship", "xl/workbook.xml", "xl/workbook.xml",
       "worksheets/sheet9.xml", "xl/worksheets/sheet9.xml", "", "xl/sharedStrings.xml"},
      {"names in another case", "XL/Workbook.xml", "xl/workbook.xml", "Worksheets/SHEET9.xml",
       "xl/worksheets/sheet9.xml", "SharedStrings.XML", "xl/sharedStrings.xml"},
  };
  for (const Layout& layout : layouts) {
    try {
      EXPECT_THAT(ReadXlsxSheet(WithLayout(layout)), ElementsAre(SheetRow{1, {Text(U"first")}}))
          << layout.what;
    } catch (const WorkbookError& error) {
      ADD_FAILURE() << layout.what << ": " << error.what();
    }
  }
}

TEST(XlsxSheet, KnowsElementsByTheirLocalNames) {
  XlsxPackage package("");
  package.Put("xl/workbook.xml",
              "<x:workbook xmlns:x=\"" + std::string(test::kMainNamespace) + "\" xmlns:rel=\"" +
                  std::string(test::kRelationshipNamespace) +
                  "\"><x:sheets><x:sheet name=\"A\" sheetId=\"1\" rel:id=\"rId1\"/></x:sheets>"
                  "</x:workbook>");
  package.Put("xl/worksheets/sheet1.xml",
              "<x:worksheet xmlns:x=\"" + std::string(test::kMainNamespace) +
                  "\"><x:sheetData><x:row x:r=\"2\"><x:c x:t=\"s\"><x:v>0</x:v></x:c>"
                  "</x:row></x:sheetData></x:worksheet>");
  package.Put("xl/sharedStrings.xml",
              "<x:sst xmlns:x=\"" + std::string(test::kMainNamespace) +
                  "\"><x:si><x:r><x:t>Ge</x:t></x:r><x:r><x:t>ent</x:t></x:r></x:si></x:sst>");
  EXPECT_THAT(ReadXlsxSheet(package.Bytes()), ElementsAre(SheetRow{2, {Text(U"Geent")}}));
}

// Whatever is wrong, the answer is a WorkbookError that says what, and never
// part of a sheet.
TEST(XlsxSheet, RefusesHostileWorkbooksWithTheirReason) {
  const std::string good = "<row r=\"1\"><c r=\"A1\"><v>1000</v></c></row>";
  const std::vector<std::string> strings = {"<t>a</t>", "<t>b</t>"};
  const auto sheet = [&](const std::string& rows) {
    return XlsxPackage(good + rows, strings).Bytes();
  };
  const auto cell = [&](const std::string& xml) { return sheet("<row r=\"2\">" + xml + "</row>"); };
  const auto part = [&](const std::string& name, std::string content) {
    return XlsxPackage(good, strings).Put(name, std::move(content)).Bytes();
  };
  std::string deep;
  for (int i = 0; i < 100; ++i) deep += "<x>";
  std::string wide = "<row r=\"2\">";
  for (int i = 0; i <= 16'384; ++i) wide += "<c/>";
  wide += "</row>";
  const std::string unclosed = test::WorksheetXml(good);
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
      "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">]>"
      "<sst><si><t>&lol2;</t></si></sst>";
  const std::string type = test::kRelationshipType;

  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"a CSV file", "Postcode;Plaatsnaam\n1000;Brussel\n", "geen ZIP-archief"},
      {"a zip bomb",
       part("xl/worksheets/sheet1.xml", test::WorksheetXml(good + std::string(2 << 20, ' '))),
       "het onderdeel 'xl/worksheets/sheet1.xml' pakt uit tot meer dan 100 keer"},
      {"no worksheet", XlsxPackage(good).Remove("xl/worksheets/sheet1.xml").Bytes(),
       "het onderdeel 'xl/worksheets/sheet1.xml' ontbreekt"},
      {"no workbook", XlsxPackage(good).Remove("xl/workbook.xml").Bytes(),
       "het onderdeel 'xl/workbook.xml' ontbreekt"},
      {"no workbook relationships", XlsxPackage(good).Remove("xl/_rels/workbook.xml.rels").Bytes(),
       "het onderdeel 'xl/_rels/workbook.xml.rels' ontbreekt"},
      {"shared strings named, not there",
       XlsxPackage(good, strings).Remove("xl/sharedStrings.xml").Bytes(),
       "het onderdeel 'xl/sharedStrings.xml' ontbreekt"},
      {"no sheets", part("xl/workbook.xml", test::WorkbookXml({})), "geen werkbladen"},
      {"a sheet without id",
       part("xl/workbook.xml", "<workbook><sheets><sheet/></sheets></workbook>"), "zonder r:id"},
      {"a sheet id without relationship", part("xl/workbook.xml", test::WorkbookXml({"rId7"})),
       "het eerste werkblad ('rId7') staat niet in 'xl/_rels/workbook.xml.rels'"},
      {"a relationship without target",
       part("xl/_rels/workbook.xml.rels",
            "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\"/></Relationships>"),
       "een relatie zonder Id, Type of Target"},
      {"a sheet in another file",
       part("xl/_rels/workbook.xml.rels",
            "<Relationships><Relationship Id=\"rId1\" Type=\"" + type +
                "worksheet\" Target=\"file:///c:/list.xlsx\" TargetMode=\"External\"/>"
                "</Relationships>"),
       "staat niet in"},
      {"not a workbook", part("xl/workbook.xml", "<document/>"), "is geen werkmap"},
      {"a chart sheet first", part("xl/worksheets/sheet1.xml", "<chartsheet/>"),
       "het onderdeel 'xl/worksheets/sheet1.xml' is geen werkblad met cellen"},
      {"not a shared string table", part("xl/sharedStrings.xml", "<table/>"),
       "geen tabel van gedeelde teksten"},
      {"not a relationships part", part("_rels/.rels", "<Relations/>"), "geen lijst van relaties"},
      {"a sheet that is not XML", part("xl/worksheets/sheet1.xml", "\x89PNG\r\n\x1A\n"),
       "de XML van 'xl/worksheets/sheet1.xml' heeft tekst buiten het hoofdelement"},
      {"nesting without end", sheet(deep),
       "de XML van 'xl/worksheets/sheet1.xml' is te diep genest"},
      {"a sheet cut short",
       part("xl/worksheets/sheet1.xml", unclosed.substr(0, unclosed.find("</sheetData>"))),
       "houdt op terwijl <sheetData> nog open is"},
      {"entities in a DOCTYPE", part("xl/sharedStrings.xml", laughs),
       "de XML van 'xl/sharedStrings.xml' bevat een DOCTYPE"},
      {"an external entity",
       part("xl/worksheets/sheet1.xml",
            "<!DOCTYPE worksheet [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><worksheet/>"),
       "DOCTYPE"},
      {"an unknown entity", cell("<c t=\"inlineStr\"><is><t>&x;</t></is></c>"),
       "onbekende entiteit '&x;'"},
      {"a shared string past the table", cell("<c t=\"s\"><v>2</v></c>"),
       "verwijst in cel A2 naar gedeelde tekst '2', maar de werkmap heeft er 2"},
      {"a negative shared string", cell("<c t=\"s\"><v>-1</v></c>"), "gedeelde tekst '-1'"},
      {"a shared string past any count", cell("<c t=\"s\"><v>99999999999999999999999</v></c>"),
       "gedeelde tekst '99999999999999999999999'"},
      {"a shared string without a table",
       XlsxPackage(good + "<row r=\"2\"><c t=\"s\"><v>0</v></c></row>").Bytes(), "heeft er 0"},
      {"a column past XFD", cell("<c r=\"XFE2\"><v>1</v></c>"), "ongeldige celverwijzing 'XFE2'"},
      {"a reference upside down", cell("<c r=\"2B\"><v>1</v></c>"), "ongeldige celverwijzing '2B'"},
      {"a huge reference", cell("<c r=\"A" + std::string(100'000, '9') + "\"/>"),
       "ongeldige celverwijzing 'A9999999999999999999999999999999...'"},
      {"a cell in another row", sheet("<row r=\"5\"><c r=\"B7\"><v>1</v></c></row>"),
       "heeft cel B7 in rij 5"},
      {"a row past the last", sheet("<row r=\"1048577\"/>"), "ongeldig rijnummer '1048577'"},
      {"row zero", sheet("<row r=\"0\"/>"), "ongeldig rijnummer '0'"},
      {"a row number that is no number", sheet("<row r=\"2a\"/>"), "ongeldig rijnummer '2a'"},
      {"a row after the last", sheet("<row r=\"1048576\"/><row/>"), "meer dan 1048576 rijen"},
      {"a row of 16,385 cells", sheet(wide), "heeft in rij 2 meer dan 16384 kolommen"},
      {"a boolean of 2", cell("<c t=\"b\"><v>2</v></c>"), "geen geldige waarheidswaarde: '2'"},
      {"an unknown cell type", cell("<c t=\"x\"><v>1</v></c>"), "onbekend celtype 'x'"},
      {"a shared string in Latin-1",
       XlsxPackage(good + "<row r=\"2\"><c t=\"s\"><v>0</v></c></row>", {"<t>Li\xE8ge</t>"})
           .Bytes(),
       "heeft in cel A2 tekst die geen geldige UTF-8 is"},
      {"an inline string in Latin-1", cell("<c t=\"inlineStr\"><is><t>Li\xE8ge</t></is></c>"),
       "geen geldige UTF-8"},
  };
  for (const Case& c : cases) {
    const std::string error = ErrorReading(c.bytes);
    EXPECT_THAT(error, StartsWith("geen geldige Excel-werkmap (.xlsx): ")) << c.what;
    EXPECT_THAT(error, HasSubstr(c.reason)) << c.what;
  }
}

TEST(XlsxSheet, RefusesNumbersThatAreNotNumbers) {
  for (const char* value : {"1,5", "abc", "1e999", "NaN", "nan", "INF", "-inf", "0x10", "--1",
                            "+-1", "++1", "1 2", "1.5.2", "-", "."}) {
    const XlsxPackage package("<row r=\"4\"><c r=\"C4\"><v>" + std::string(value) +
                              "</v></c></row>");
    EXPECT_THAT(ErrorReading(package.Bytes()),
                HasSubstr("heeft in cel C4 geen geldig getal: '" + std::string(value) + "'"))
        << value;
  }
}

// A sheet holds no more cells than one per 16 bytes of its file (or 250,000),
// and no more than 4 characters of text per byte (or 1 Mi characters):
// memory in proportion to the file, however far its parts inflate and however
// often a cell repeats a long shared string.
TEST(XlsxSheet, RefusesSheetsFarLargerThanTheirFile) {
  const std::string longString = "<t>" + std::string(100'000, 'a') + "</t>";
  std::string tenRows, elevenRows;
  for (int row = 1; row <= 11; ++row) {
    const std::string cell = "<row><c t=\"s\"><v>0</v></c></row>";
    if (row <= 10) tenRows += cell;
    elevenRows += cell;
  }
  const std::string small = XlsxPackage(tenRows, {longString}).Bytes();
  ASSERT_LT(small.size() * limits::kMaxTextPerFileByte, limits::kMinTextBudget);
  EXPECT_EQ(ReadXlsxSheet(small).size(), 10u) << "a million characters";
  EXPECT_THAT(ErrorReading(XlsxPackage(elevenRows, {longString}).Bytes()),
              HasSubstr("de cellen van het werkblad tonen samen meer tekst dan bij de grootte van "
                        "het bestand past"));

  // One row more than the floor of cells holds, each cell a different number
  // (so that the part deflates within the expansion limit).
  const size_t rows = limits::kMinCells / 8 + 1;
  std::string manyCells;
  for (size_t row = 0; row < rows; ++row) {
    manyCells += "<row>";
    for (size_t column = 0; column < 8; ++column)
      manyCells += "<c><v>" + std::to_string(1'000'000 + row * 8 + column) + "</v></c>";
    manyCells += "</row>";
  }
  const std::string deflated = XlsxPackage(manyCells).Bytes();
  ASSERT_LT(deflated.size() / limits::kFileBytesPerCell, limits::kMinCells);
  EXPECT_THAT(ErrorReading(deflated),
              HasSubstr("het werkblad heeft meer cellen dan bij de grootte van het bestand past"));
  XlsxPackage stored(manyCells);
  stored.Put("xl/worksheets/sheet1.xml", test::WorksheetXml(manyCells), false);
  EXPECT_EQ(ReadXlsxSheet(stored.Bytes()).size(), rows)
      << "stored, the file is as big as the sheet";

  // The same for the table of shared strings.
  std::vector<std::string> strings;
  for (size_t i = 0; i <= limits::kMinCells; ++i)
    strings.push_back("<t>" + std::to_string(i) + "</t>");
  EXPECT_THAT(ErrorReading(XlsxPackage("<row><c t=\"s\"><v>0</v></c></row>", strings).Bytes()),
              HasSubstr("houdt meer teksten dan bij de grootte van het bestand past"));
}

// bpost's real list (when the shared data folder is present) as a workbook of
// shared strings and number cells: every row back as it went in.
TEST(XlsxSheet, ReadsBpostsListBackWhole) {
  const char* folder = std::getenv("VEXO_SHARED_DATA");
  const auto path = std::filesystem::path(folder ? folder : "") / "zipcodes_num_fr.csv";
  if (folder == nullptr || !std::filesystem::is_regular_file(path))
    GTEST_SKIP() << "VEXO_SHARED_DATA holds no zipcodes_num_fr.csv";
  std::ifstream file(path, std::ios::binary);
  std::vector<std::vector<std::string>> lines;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
    lines.push_back(fields);
  }
  ASSERT_GT(lines.size(), 2000u);

  std::map<std::string, size_t> index;
  std::vector<std::string> strings;
  std::string rows;
  Sheet expected;
  const auto escaped = [](const std::string& text) {
    std::string xml;
    for (const char c : text)
      xml += c == '&' ? std::string("&amp;") : c == '<' ? "&lt;" : std::string(1, c);
    return xml;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const int32_t row = static_cast<int32_t>(i + 2);
    SheetRow sheetRow{row, {Number(std::stod(lines[i][0]))}};
    rows += "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) + "\"><v>" +
            lines[i][0] + "</v></c>";
    for (size_t column = 1; column < lines[i].size(); ++column) {
      const std::string& field = lines[i][column];
      if (field.empty()) continue;
      const auto [at, added] = index.emplace(field, strings.size());
      if (added) strings.push_back("<t xml:space=\"preserve\">" + escaped(field) + "</t>");
      rows += "<c r=\"" + std::string(1, static_cast<char>('A' + column)) + std::to_string(row) +
              "\" t=\"s\"><v>" + std::to_string(at->second) + "</v></c>";
      sheetRow.cells.resize(column + 1);
      sheetRow.cells[column] = Text(FromUtf8(field).value());
    }
    rows += "</row>";
    expected.push_back(sheetRow);
  }
  EXPECT_EQ(ReadXlsxSheet(XlsxPackage(rows, strings).Bytes()), expected);
}

}  // namespace
}  // namespace vexo::workbook
