// The .xls reader: each kind of cell and string record, the sheet put
// together as a spreadsheet shows it, broken workbooks refused with the
// reason, and files saved by LibreOffice Calc and the real bpost list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ExpectedCells.h"
#include "XlsWriter.h"
#include "data/InputLimits.h"
#include "data/Utf8.h"
#include "workbook/XlsSheet.h"

namespace vexo::workbook {
namespace {

using namespace test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

Sheet Read(const std::string& stream, const CompoundOptions& options = {}) {
  return ReadXlsSheet(XlsFile(stream, options));
}

// The message ReadXlsSheet refuses `file` with.
std::string Refusal(const std::string& file) {
  try {
    const Sheet sheet = ReadXlsSheet(file);
    return "read " + std::to_string(sheet.size()) + " rows without a complaint";
  } catch (const WorkbookError& error) {
    return error.what();
  }
}

// RkNumber: a 30-bit integer, or the upper 30 bits of a double; bit 0 asks
// for a division by 100.
uint32_t RkInteger(int32_t value, bool hundredths = false) {
  return static_cast<uint32_t>(value) << 2 | 0x2 | (hundredths ? 0x1 : 0);
}
uint32_t RkDouble(double value, bool hundredths = false) {
  return static_cast<uint32_t>(std::bit_cast<uint64_t>(value) >> 32) | (hundredths ? 0x1 : 0);
}

// --- Cells ----------------------------------------------------------------

struct CellCase {
  std::string name;
  std::string records;  // for the cell at A1
  Cell expected;
};

std::ostream& operator<<(std::ostream& out, const CellCase& cellCase) {
  return out << cellCase.name;
}

class XlsCell : public ::testing::TestWithParam<CellCase> {};

TEST_P(XlsCell, ReadsAsTheSpreadsheetHoldsIt) {
  const CellCase& cellCase = GetParam();
  // B1 holds a number, so that the row exists even when A1 is empty.
  const std::string stream =
      WorkbookStream(Sst({u"gedeeld", u"Ŀeuven"}), cellCase.records + test::Number(0, 1, 7));
  EXPECT_THAT(Read(stream), ElementsAre(SheetRow{1, {cellCase.expected, Number(7)}}));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, XlsCell,
    ::testing::Values(
        CellCase{"SharedString", LabelSst(0, 0, 0), Text(U"gedeeld")},
        CellCase{"WideSharedString", LabelSst(0, 0, 1), Text(U"Ŀeuven")},
        CellCase{"Label", Label(0, 0, u"Liège"), Text(U"Liège")},
        CellCase{"WideLabel", Label(0, 0, u"Łódź", true), Text(U"Łódź")},
        CellCase{"EmptyLabel", Label(0, 0, u""), Empty()},
        CellCase{"RichString", RString(0, 0, u"Gent"), Text(U"Gent")},
        CellCase{"Number", test::Number(0, 0, 1000), Number(1000)},
        CellCase{"NegativeFraction", test::Number(0, 0, -0.125), Number(-0.125)},
        CellCase{"RkInteger", Rk(0, 0, RkInteger(9992)), Number(9992)},
        CellCase{"RkNegativeInteger", Rk(0, 0, RkInteger(-7)), Number(-7)},
        CellCase{"RkIntegerHundredths", Rk(0, 0, RkInteger(12345, true)), Number(123.45)},
        CellCase{"RkDouble", Rk(0, 0, RkDouble(1.5)), Number(1.5)},
        CellCase{"RkDoubleHundredths", Rk(0, 0, RkDouble(1.5, true)), Number(0.015)},
        CellCase{"MulRk", MulRk(0, 0, {RkInteger(612)}), Number(612)},
        CellCase{"FormulaNumber", FormulaNumber(0, 0, 42.5), Number(42.5)},
        CellCase{"FormulaText", FormulaSpecial(0, 0, 0) + StringRecord(u"1000 Brussel"),
                 Text(U"1000 Brussel")},
        CellCase{"FormulaTextAfterSharedFormula",
                 FormulaSpecial(0, 0, 0) + Record(0x04BC, std::string(12, '\0')) +
                     StringRecord(u"Ĳzer", true),
                 Text(U"Ĳzer")},
        CellCase{"FormulaTextContinued",
                 FormulaSpecial(0, 0, 0) + Record(0x0207, U16(6) + '\0' + "abc") +
                     Continue("\x01" + Characters(u"dëf", true)),
                 Text(U"abcdëf")},
        CellCase{"FormulaTrue", FormulaSpecial(0, 0, 1, 1), Boolean(true)},
        CellCase{"FormulaFalse", FormulaSpecial(0, 0, 1, 0), Boolean(false)},
        CellCase{"FormulaError", FormulaSpecial(0, 0, 2, 0x07), Error()},
        CellCase{"FormulaEmptyText", FormulaSpecial(0, 0, 3), Empty()},
        CellCase{"True", BoolErr(0, 0, 1, false), Boolean(true)},
        CellCase{"False", BoolErr(0, 0, 0, false), Boolean(false)},
        CellCase{"ErrorValue", BoolErr(0, 0, 0x2A, true), Error()},
        CellCase{"Blank", Blank(0, 0), Empty()}, CellCase{"MulBlank", MulBlank(0, 0, 1), Empty()},
        CellCase{"LaterRecordReplaces", test::Number(0, 0, 1) + Label(0, 0, u"later"),
                 Text(U"later")},
        CellCase{"BlankLeavesTheValue", Label(0, 0, u"blijft") + Blank(0, 0), Text(U"blijft")}),
    [](const ::testing::TestParamInfo<CellCase>& testCase) { return testCase.param.name; });

TEST(XlsSheet, PutsCellsInRowsAsTheSpreadsheetShowsThem) {
  const std::string records =
      test::Number(5, 0, 3) + Label(1, 2, u"b") + test::Number(1, 0, 1) +
      Label(1, 0, u"x") +                                  // replaces the 1
      Blank(3, 0) + MulBlank(3, 1, 4) +                    // a row of blanks only
      test::Number(1, 9, 99) + test::Number(1, 7, 8) +     // J is beyond the kept columns
      test::Number(5, 1, 2) + Blank(5, 1) + Blank(5, 4) +  // blanks after the last value
      Rk(7, 3, RkInteger(1)) + FormulaSpecial(7, 3, 3) +   // an empty result over a value
      Label(8, 0, u"") +                                   // a text of no characters
      MulRk(2, 6, {RkInteger(6), RkInteger(7), RkInteger(8), RkInteger(9)}) +
      test::Number(65535, 0, 1);
  EXPECT_THAT(
      Read(WorkbookStream("", records)),
      ElementsAre(
          SheetRow{
              2, {Text(U"x"), Empty(), Text(U"b"), Empty(), Empty(), Empty(), Empty(), Number(8)}},
          SheetRow{3, {Empty(), Empty(), Empty(), Empty(), Empty(), Empty(), Number(6), Number(7)}},
          SheetRow{6, {Number(3), Number(2)}}, SheetRow{8, {Empty(), Empty(), Empty(), Number(1)}},
          SheetRow{65536, {Number(1)}}));
}

TEST(XlsSheet, ReadsTextAsStored) {
  const std::u16string unpaired = {u'a', 0xD800, u'b', 0xDC00};
  const std::u16string pair = {0xD83D, 0xDE00};
  const std::string records = Label(0, 0, unpaired, true) + Label(0, 1, pair, true) +
                              Label(0, 2, u"\x80\x93\xFF") + Label(0, 3, u"  rond  ");
  EXPECT_THAT(Read(WorkbookStream("", records)),
              ElementsAre(SheetRow{1,
                                   {Text(U"a\uFFFDb\uFFFD"), Text(U"\U0001F600"),
                                    Text(U"\u0080\u0093\u00FF"), Text(U"  rond  ")}}));
}

// --- Shared strings over CONTINUE records ----------------------------------

// The texts of cells A1, A2, ... that show shared strings 0, 1, ...
std::vector<std::u32string> SharedTexts(const std::string& sstRecords, uint16_t count) {
  std::string cells;
  for (uint16_t i = 0; i < count; ++i) cells += LabelSst(i, 0, i);
  std::vector<std::u32string> texts;
  for (const SheetRow& row : Read(WorkbookStream(sstRecords, cells)))
    texts.push_back(row.cells.at(0).text);
  return texts;
}

TEST(XlsSheet, ReadsAStringWhoseCharactersGoOnInTheNextRecord) {
  // "Bruxe" in the SST record, 8-bit; "lles–Nord" in the CONTINUE record,
  // which starts with the width again: 16-bit.
  const std::string split =
      Record(0x00FC,
             SstHeader(2) + RichExtendedString(u"Gent", false, 0, "") + U16(14) + '\0' + "Bruxe") +
      Continue("\x01" + Characters(u"lles–Nord", true));
  EXPECT_THAT(SharedTexts(split, 2), ElementsAre(U"Gent", U"Bruxelles–Nord"));

  // And back: 16-bit first, 8-bit after, over two CONTINUE records.
  const std::string twice =
      Record(0x00FC, SstHeader(2) + U16(6) + '\x01' + Characters(u"Ōs", true)) +
      Continue(std::string("\x00", 1) + "ak") +
      Continue("\x01" + Characters(u"a!", true) + RichExtendedString(u"Namen", false, 0, ""));
  EXPECT_THAT(SharedTexts(twice, 2), ElementsAre(U"Ōsaka!", U"Namen"));
}

TEST(XlsSheet, SkipsFormattingRunsAndPhoneticDataAcrossRecords) {
  // The runs and phonetic data are bytes without a width byte, wherever a
  // record ends inside them; a string may start a CONTINUE record too.
  const std::string rich = RichExtendedString(u"Aalst", false, 3, "");
  const std::string phonetic = RichExtendedString(u"Ōsaka", true, 2, std::string(21, '\x7F'));
  const std::string both = rich + phonetic;
  const size_t inRuns = rich.size() - 5;       // inside Aalst's runs
  const size_t inPhonetic = both.size() - 10;  // inside Ōsaka's phonetic data
  const std::string records = Record(0x00FC, SstHeader(4) + both.substr(0, inRuns)) +
                              Continue(both.substr(inRuns, inPhonetic - inRuns)) +
                              Continue(both.substr(inPhonetic)) +
                              Continue(RichExtendedString(u"Hasselt", false, 1, "x") +
                                       RichExtendedString(u"Genk", false, 0, ""));
  EXPECT_THAT(SharedTexts(records, 4), ElementsAre(U"Aalst", U"Ōsaka", U"Hasselt", U"Genk"));
}

// --- Sheets and sectors ---------------------------------------------------

TEST(XlsSheet, ReadsTheFirstWorksheetOnly) {
  const std::string chart = test::Number(0, 0, 111);  // no cells of a worksheet
  const std::string first = Label(0, 0, u"eerste") + Bof(0x0020) + test::Number(0, 1, 666) + Eof() +
                            Label(1, 0, u"na de grafiek");
  const std::string stream = WorkbookStream(
      "", {SheetPart{chart, 2, 0x0020}, SheetPart{first}, SheetPart{Label(0, 0, u"tweede")}});
  EXPECT_THAT(Read(stream),
              ElementsAre(SheetRow{1, {Text(U"eerste")}}, SheetRow{2, {Text(U"na de grafiek")}}));
}

TEST(XlsSheet, ReadsWorkbooksInEverySectorLayout) {
  const std::string stream =
      WorkbookStream(Sst({u"Brugge"}), LabelSst(0, 1, 0) + Rk(0, 0, RkInteger(8000)));
  const std::vector<SheetRow> expected{SheetRow{1, {Number(8000), Text(U"Brugge")}}};
  EXPECT_EQ(Read(stream), expected) << "mini stream, 512-byte sectors";
  EXPECT_EQ(Read(PaddedTo(stream, 5000)), expected) << "512-byte sectors";
  EXPECT_EQ(Read(stream, {.majorVersion = 4}), expected) << "mini stream, 4096-byte sectors";
  EXPECT_EQ(Read(PaddedTo(stream, 9000), {.majorVersion = 4}), expected) << "4096-byte sectors";
  EXPECT_EQ(Read(PaddedTo(stream, 5000), {.minFatSectors = 200}), expected) << "DIFAT sectors";
}

TEST(XlsSheet, ReadsAMillionRecordsInOnePass) {
  // Records of no interest and cells written over one another, a million in
  // all: work per record, not per pair of them.
  std::string records;
  for (int i = 0; i < 500000; ++i) records += (i % 2 ? Blank(0, 0) : Record(0x0208, ""));
  records += Rk(0, 0, RkInteger(1));
  EXPECT_THAT(Read(WorkbookStream("", records)), ElementsAre(SheetRow{1, {Number(1)}}));
}

// --- Other formats and broken workbooks -----------------------------------

// Files refused for what they are, not for a fault: the message says so, and
// not that the workbook is broken.
TEST(XlsSheet, SaysWhyOtherFilesAreNotRead) {
  const std::string biff5 = Bof(0x0005, 0x0500) + Eof();
  const struct {
    std::string file;
    const char* reason;
  } cases[] = {
      {WriteCompoundFile({{"Book", biff5}}).bytes, "Excel 5.0/95"},
      {XlsFile(biff5), "Excel 5.0/95"},
      {XlsFile(Bof(0x0005, 0x0400) + Eof()),
       "geen Excel 97-2003-werkmap: onbekende BIFF-versie 0x0400"},
      {WriteCompoundFile({{"Document", "tekst"}}).bytes,
       "geen Excel 97-2003-werkmap: de stroom 'Workbook' ontbreekt"},
      {"postcode;plaats\n1000;Brussel\n",
       "geen Excel 97-2003-werkmap: het bestand is geen OLE-bestand"},
      {XlsFile(WorkbookStream(Record(0x002F, std::string(54, '\0')), "")), "wachtwoord"},
      {XlsFile(WorkbookStream("", {SheetPart{"", 2, 0x0020}})), "de werkmap bevat geen werkblad"},
  };
  for (const auto& c : cases) {
    const std::string refusal = Refusal(c.file);
    EXPECT_THAT(refusal, HasSubstr(c.reason));
    EXPECT_THAT(refusal, Not(HasSubstr("geldige"))) << c.reason;
  }
}

struct BrokenCase {
  std::string name;
  std::string stream;
  std::string reason;  // a part of the message
};

std::ostream& operator<<(std::ostream& out, const BrokenCase& broken) {
  return out << broken.name;
}

class BrokenWorkbook : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenWorkbook, IsRefusedWithTheReason) {
  const std::string refusal = Refusal(XlsFile(GetParam().stream));
  EXPECT_THAT(refusal, StartsWith("geen geldige Excel-werkmap: "));
  EXPECT_THAT(refusal, HasSubstr(GetParam().reason));
}

std::string WithoutTail(std::string stream, size_t bytes) {
  stream.resize(stream.size() - bytes);
  return stream;
}

std::string OneSheet(const std::string& records) {
  return WorkbookStream(Sst({u"a"}), records);
}

// One more cell than the floor of cells holds: eight to a MULRK record.
std::string CellsBeyondTheFile() {
  std::string cells;
  for (size_t row = 0; row <= limits::kMinCells / 8; ++row)
    cells += MulRk(static_cast<uint16_t>(row), 0, std::vector<uint32_t>(8, 0x2));
  return WorkbookStream("", cells);
}

// One more shared string than the floor holds, in an SST record and its
// CONTINUE records, each full of one-letter strings.
std::string SharedStringsBeyondTheFile() {
  const uint32_t count = static_cast<uint32_t>(limits::kMinCells) + 1;
  std::string strings;
  for (uint32_t i = 0; i < count; ++i) strings += UnicodeString(u"a");
  constexpr size_t kRecordData = 8224;
  std::string sst = SstHeader(count) + strings;
  std::string records = Record(0x00FC, sst.substr(0, kRecordData));
  for (size_t at = kRecordData; at < sst.size(); at += kRecordData)
    records += Continue(sst.substr(at, kRecordData));
  return WorkbookStream(records, "");
}

// Many cells that show one long shared string.
std::string RepeatedText() {
  std::string cells;
  for (uint16_t i = 0; i < 2000; ++i) cells += LabelSst(i / 8, i % 8, 0);
  return WorkbookStream(Sst({std::u16string(3000, u'x')}), cells);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenWorkbook,
    ::testing::Values(
        BrokenCase{"EmptyStream", "", "begint niet met een BOF-record"},
        BrokenCase{"RecordCutOff", WithoutTail(OneSheet(Label(0, 0, u"afgesneden")), 9),
                   "het laatste record loopt voorbij het einde van de werkmap"},
        BrokenCase{"SheetWithoutEnd", WithoutTail(OneSheet(Label(0, 0, u"a")), 4),
                   "het blad is afgebroken"},
        BrokenCase{"GlobalsWithoutEnd", Bof(0x0005) + BoundSheet(100, 0, "Blad1"),
                   "afgebroken voor het einde van haar algemene deel"},
        BrokenCase{"SheetOutsideTheStream", Bof(0x0005) + BoundSheet(100000, 0, "Blad1") + Eof(),
                   "het eerste werkblad ligt buiten de werkmap"},
        BrokenCase{"SheetAtTheGlobals", Bof(0x0005) + BoundSheet(0, 0, "Blad1") + Eof(),
                   "het eerste werkblad is van een andere soort"},
        BrokenCase{"SheetAtTheListOfSheets", Bof(0x0005) + BoundSheet(20, 0, "Blad1") + Eof(),
                   "het eerste werkblad begint niet met een BOF-record"},
        BrokenCase{"ShortBoundSheet", Bof(0x0005) + Record(0x0085, "ab") + Eof(),
                   "BOUNDSHEET-record is te kort"},
        BrokenCase{
            "SstCountsMoreStrings",
            WorkbookStream(Record(0x00FC, SstHeader(3) + RichExtendedString(u"a", false, 0, "")),
                           ""),
            "de gedeelde tekstenlijst (SST) houdt minder of kortere teksten"},
        BrokenCase{"SstCountsFourBillionStrings",
                   WorkbookStream(Record(0x00FC, SstHeader(0xFFFFFFFF) +
                                                     RichExtendedString(u"a", false, 0, "")),
                                  ""),
                   "de gedeelde tekstenlijst (SST)"},
        BrokenCase{"SstStringLongerThanItsRecords",
                   WorkbookStream(Record(0x00FC, SstHeader(1) + U16(500) + '\0' + "kort"), ""),
                   "de gedeelde tekstenlijst (SST)"},
        BrokenCase{
            "SstRunsBeyondItsRecords",
            WorkbookStream(Record(0x00FC, SstHeader(1) + U16(1) + '\x08' + U16(60000) + "a"), ""),
            "de gedeelde tekstenlijst (SST)"},
        BrokenCase{
            "SstPhoneticDataBeyondItsRecords",
            WorkbookStream(Record(0x00FC, SstHeader(1) + U16(1) + '\x04' + U32(0x7FFFFFFF) + "a"),
                           ""),
            "de gedeelde tekstenlijst (SST)"},
        BrokenCase{
            "SstContinueWithoutWidthByte",
            WorkbookStream(Record(0x00FC, SstHeader(1) + U16(4) + '\0' + "ab") + Continue(""), ""),
            "de gedeelde tekstenlijst (SST)"},
        BrokenCase{"LabelLongerThanItsRecord",
                   OneSheet(Record(0x0204, U16(0) + U16(0) + U16(15) + U16(300) + '\0' + "vijf!")),
                   "de tekst van een cel loopt voorbij het einde van haar record"},
        BrokenCase{"WideCharacterCutInHalf",
                   OneSheet(Record(0x0204, U16(0) + U16(0) + U16(15) + U16(3) + '\x01' + "abcde")),
                   "de tekst van een cel loopt voorbij"},
        BrokenCase{"SharedStringBeyondTheList", OneSheet(LabelSst(0, 0, 1)),
                   "gedeelde tekst nummer 1, maar de gedeelde tekstenlijst telt er 1"},
        BrokenCase{"SharedStringWithoutAList", WorkbookStream("", LabelSst(0, 0, 0)), "telt er 0"},
        BrokenCase{"FormulaWithoutItsString",
                   OneSheet(FormulaSpecial(0, 0, 0) + test::Number(0, 1, 1)),
                   "de uitkomst van een formule (het STRING-record) ontbreekt"},
        BrokenCase{"FormulaWithoutItsStringAtTheEnd", OneSheet(FormulaSpecial(0, 0, 0)),
                   "het STRING-record"},
        BrokenCase{"FormulaStringLongerThanItsRecords",
                   OneSheet(FormulaSpecial(0, 0, 0) + Record(0x0207, U16(50) + '\0' + "abc")),
                   "de tekst van een formule loopt voorbij"},
        BrokenCase{"ShortCell", OneSheet(Record(0x0203, U16(0) + U16(0))),
                   "het celrecord 0x0203 is te kort"},
        BrokenCase{"ShortFormula", OneSheet(Record(0x0006, std::string(10, '\0'))),
                   "het celrecord 0x0006 is te kort"},
        BrokenCase{"MulRkColumnsDisagree",
                   OneSheet(Record(0x00BD, U16(0) + U16(0) + U16(15) + U32(2) + U16(5))),
                   "het record 0x00BD klopt niet met zijn kolommen"},
        BrokenCase{"MulBlankWithoutColumns", OneSheet(Record(0x00BE, U16(0) + U16(0) + U16(0))),
                   "het record 0x00BE klopt niet met zijn kolommen"},
        BrokenCase{"TextRepeatedBeyondTheFile", RepeatedText(),
                   "de cellen van het werkblad tonen samen meer tekst dan bij de grootte van het "
                   "bestand past"},
        BrokenCase{"CellsBeyondTheFile", CellsBeyondTheFile(),
                   "het werkblad heeft meer cellen dan bij de grootte van het bestand past"},
        BrokenCase{"SharedStringsBeyondTheFile", SharedStringsBeyondTheFile(),
                   "de gedeelde tekstenlijst (SST) houdt meer teksten dan bij de grootte van het "
                   "bestand past"}),
    [](const ::testing::TestParamInfo<BrokenCase>& testCase) { return testCase.param.name; });

// --- Files saved by LibreOffice Calc ----------------------------------------

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct ListRow {
  std::string postcode, locality, municipality;
};

// The rows that the fixtures were made from.
std::vector<ListRow> FixtureRows() {
  std::istringstream lines(FileBytes(std::filesystem::path(VEXO_XLS_FIXTURES) / "sample-list.csv"));
  std::vector<ListRow> rows;
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    const size_t first = line.find(';');
    const size_t second = line.find(';', first + 1);
    rows.push_back({line.substr(0, first), line.substr(first + 1, second - first - 1),
                    line.substr(second + 1)});
  }
  return rows;
}

std::u32string U32(const std::string& utf8) {
  return FromUtf8(utf8).value();
}

Sheet ReadFixture(const std::string& name) {
  return ReadXlsSheet(FileBytes(std::filesystem::path(VEXO_XLS_FIXTURES) / name));
}

TEST(XlsSheetFromCalc, ReadsAListSavedFromCsv) {
  const std::vector<ListRow> rows = FixtureRows();
  ASSERT_EQ(rows.size(), 298u);
  Sheet expected{{1, {Text(U"Postcode"), Text(U"Plaatsnaam"), Text(U"Hoofdgemeente")}}};
  for (const ListRow& row : rows) {
    SheetRow sheetRow{static_cast<int32_t>(expected.size() + 1),
                      {Number(std::stod(row.postcode)), Text(U32(row.locality))}};
    if (!row.municipality.empty()) sheetRow.cells.push_back(Text(U32(row.municipality)));
    expected.push_back(sheetRow);
  }
  EXPECT_EQ(ReadFixture("sample-list.xls"), expected);
}

TEST(XlsSheetFromCalc, ReadsEveryKindOfCellCalcWrites) {
  Sheet expected{
      {1,
       {Text(U"Postcode"), Text(U"Plaatsnaam"), Text(U"Hoofdgemeente"), Text(U"Adres"),
        Text(U"Boven 5000"), Text(U"Fout of leeg"), Text(U"Anderhalf"), Text(U"Omschrijving")}}};
  const std::vector<ListRow> rows = FixtureRows();
  for (size_t index = 0; index < rows.size(); ++index) {
    const ListRow& row = rows[index];
    const int32_t number = static_cast<int32_t>(index + 2);
    expected.push_back(
        {number,
         {Number(std::stod(row.postcode)), Text(U32(row.locality)),
          row.municipality.empty() ? Empty() : Text(U32(row.municipality)),
          Text(U32(row.postcode + " " + row.locality)), Boolean(std::stoi(row.postcode) > 5000),
          index % 2 ? Error() : Empty(), Number(static_cast<double>(index) * 1.5),
          Text(U32(row.locality + " – rij " + std::to_string(number) + " – Łódź"))}});
  }
  EXPECT_EQ(ReadFixture("sample-mixed.xls"), expected);
}

// --- bpost's list -------------------------------------------------------------

std::filesystem::path SharedFile(const std::string& name) {
  const char* folder = std::getenv("VEXO_SHARED_DATA");
  if (folder == nullptr) return {};
  const auto path = std::filesystem::path(folder) / name;
  return std::filesystem::is_regular_file(path) ? path : std::filesystem::path();
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
    fields.push_back(line.substr(start, comma - start));
  fields.push_back(line.substr(start));
  return fields;
}

TEST(XlsSheetRealList, HoldsTheRowsOfTheCsvBesideIt) {
  const auto xls = SharedFile("zipcodes_num_fr.xls");
  const auto csv = SharedFile("zipcodes_num_fr.csv");
  if (xls.empty() || csv.empty()) GTEST_SKIP() << "VEXO_SHARED_DATA holds no bpost list";
  const Sheet sheet = ReadXlsSheet(FileBytes(xls));
  ASSERT_EQ(sheet.size(), 2824u);
  EXPECT_EQ(sheet[0], (SheetRow{1,
                                {Text(U"Code postal"), Text(U"Localité"), Text(U"Sous-commune"),
                                 Text(U"Commune principale"), Text(U"Province")}}));
  std::istringstream lines(FileBytes(csv));
  std::string line;
  size_t index = 1;
  for (; std::getline(lines, line); ++index) {
    ASSERT_LT(index, sheet.size());
    const std::vector<std::string> fields = Fields(line);  // postcode, locality, Oui/Non, province
    ASSERT_EQ(fields.size(), 4u) << line;
    const SheetRow& row = sheet[index];
    EXPECT_EQ(row.row, static_cast<int32_t>(index + 1));
    ASSERT_GE(row.cells.size(), 2u) << line;
    EXPECT_EQ(row.cells[0], Number(std::stod(fields[0]))) << line;
    EXPECT_EQ(row.cells[1], Text(U32(fields[1]))) << line;
    if (fields[2].empty()) {
      EXPECT_EQ(row.cells.size(), 2u) << line;  // an institution
    } else {
      ASSERT_EQ(row.cells.size(), 5u) << line;
      EXPECT_EQ(row.cells[2], Text(U32(fields[2]))) << line;
      EXPECT_EQ(row.cells[4], Text(U32(fields[3]))) << line;
    }
  }
  EXPECT_EQ(index, sheet.size());
  EXPECT_EQ(sheet[1].cells[0], Number(1000));
  EXPECT_EQ(sheet[1].cells[1], Text(U"BRUXELLES"));
}

}  // namespace
}  // namespace vexo::workbook
