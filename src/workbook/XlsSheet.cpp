#include "workbook/XlsSheet.h"

#include <bit>
#include <cstdio>
#include <optional>

#include "data/InputLimits.h"
#include "workbook/BiffRecords.h"
#include "workbook/BiffStrings.h"
#include "workbook/CompoundFile.h"
#include "workbook/SheetBuilder.h"
#include "workbook/XlsBytes.h"

namespace vexo::workbook {
namespace {

// Record types ([MS-XLS] 2.3).
constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kFilePass = 0x002F;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kLabelSst = 0x00FD;
constexpr uint16_t kLabel = 0x0204;
constexpr uint16_t kRString = 0x00D6;
constexpr uint16_t kNumber = 0x0203;
constexpr uint16_t kRk = 0x027E;
constexpr uint16_t kMulRk = 0x00BD;
constexpr uint16_t kFormula = 0x0006;
constexpr uint16_t kString = 0x0207;
constexpr uint16_t kBoolErr = 0x0205;
constexpr uint16_t kBlank = 0x0201;
constexpr uint16_t kMulBlank = 0x00BE;
// These may stand between a FORMULA and the STRING with its result.
constexpr uint16_t kSharedFormula = 0x04BC;
constexpr uint16_t kArray = 0x0221;
constexpr uint16_t kTable = 0x0236;

constexpr uint16_t kBiff8 = 0x0600;
constexpr uint16_t kBiff5 = 0x0500;  // Excel 5.0 and 95
constexpr uint16_t kGlobalsSubstream = 0x0005;
constexpr uint16_t kWorksheetSubstream = 0x0010;
constexpr uint8_t kWorksheetOrDialog = 0;  // BOUNDSHEET8's dt

// Which result a FORMULA record caches, when bytes 6 and 7 of it are 0xFFFF
// (otherwise the 8 bytes are the number).
constexpr uint8_t kFormulaString = 0;
constexpr uint8_t kFormulaBoolean = 1;
constexpr uint8_t kFormulaError = 2;

[[noreturn]] void Broken(const std::string& reason) {
  throw WorkbookError(reason);
}

// A file of another kind, or of a version this reader does not read.
[[noreturn]] void NotXls(const std::string& reason) {
  throw WorkbookRefusal("geen Excel 97-2003-werkmap: " + reason);
}

[[noreturn]] void OldExcelFormat() {
  throw WorkbookRefusal(
      "geen Excel 97-2003-werkmap maar een werkmap in het oude formaat van Excel 5.0/95, dat niet "
      "gelezen wordt: sla ze op als Excel-werkmap (.xlsx) of als Excel 97-2003-werkmap (.xls)");
}

std::string Hex(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
  return text;
}

// Checks that a substream starts with a BIFF8 BOF record of the given type.
void CheckBof(const std::optional<BiffRecord>& record, uint16_t substream,
              const std::string& where) {
  if (!record || record->type != kBof || record->data.size() < 4)
    Broken(where + " begint niet met een BOF-record");
  const uint16_t version = U16At(record->data, 0);
  if (version == kBiff5) OldExcelFormat();
  if (version != kBiff8) NotXls("onbekende BIFF-versie " + Hex(version));
  if (U16At(record->data, 2) != substream)
    Broken(where + " is van een andere soort (" + Hex(U16At(record->data, 2)) + ")");
}

// RkNumber: the upper 30 bits of a double or a 30-bit integer, perhaps 100
// times the value.
double RkValue(uint32_t rk) {
  const double value = (rk & 0x2) != 0 ? static_cast<double>(static_cast<int32_t>(rk) >> 2)
                                       : std::bit_cast<double>(uint64_t{rk & 0xFFFFFFFCu} << 32);
  return (rk & 0x1) != 0 ? value / 100 : value;
}

struct Globals {
  size_t firstWorksheet = 0;  // where its BOF lies in the stream
  std::vector<TextRef> sharedStrings;
};

Globals ReadGlobals(std::string_view stream, size_t fileSize, TextPool& pool) {
  BiffRecords records(stream, 0);
  CheckBof(records.Next(), kGlobalsSubstream, "de stroom 'Workbook'");
  std::optional<size_t> firstWorksheet;
  std::optional<std::vector<TextRef>> sharedStrings;
  while (const std::optional<BiffRecord> record = records.Next()) {
    switch (record->type) {
      case kFilePass:
        throw WorkbookRefusal(
            "de werkmap is met een wachtwoord beveiligd: sla ze zonder wachtwoord op");
      case kBoundSheet:
        if (record->data.size() < 6) Broken("een BOUNDSHEET-record is te kort");
        if (!firstWorksheet && ByteAt(record->data, 5) == kWorksheetOrDialog)
          firstWorksheet = U32At(record->data, 0);
        break;
      case kSst:
        if (!sharedStrings) {
          ContinuedData data(records.WithContinues(*record),
                             "de gedeelde tekstenlijst (SST) houdt minder of kortere teksten dan "
                             "ze aankondigt");
          sharedStrings = ReadSharedStrings(
              data, pool, limits::CellBudget(fileSize),
              "de gedeelde tekstenlijst (SST) houdt meer teksten dan bij de grootte van het "
              "bestand past");
        }
        break;
      case kEof:
        if (!firstWorksheet) throw WorkbookRefusal("de werkmap bevat geen werkblad");
        return {*firstWorksheet,
                sharedStrings ? std::move(*sharedStrings) : std::vector<TextRef>{}};
      default:
        break;
    }
  }
  Broken("de werkmap is afgebroken voor het einde van haar algemene deel");
}

// The cell records of a worksheet substream, up to its EOF.
class CellReader {
 public:
  CellReader(const std::vector<TextRef>& sharedStrings, TextPool& pool, SheetBuilder& cells)
      : sharedStrings_(sharedStrings), pool_(pool), cells_(cells) {}

  void Read(BiffRecords& records) {
    int nested = 0;  // the depth inside substreams within the sheet (embedded charts)
    while (const std::optional<BiffRecord> record = records.Next()) {
      if (awaitingString_) {
        if (record->type == kString) {
          ContinuedData data(records.WithContinues(*record),
                             "de tekst van een formule loopt voorbij het einde van haar record");
          const TextRef text = ReadUnicodeString(data, pool_);
          cells_.PutText(stringRow_ + 1, stringColumn_, text);
          awaitingString_ = false;
          continue;
        }
        if (record->type != kSharedFormula && record->type != kArray && record->type != kTable)
          Broken("de uitkomst van een formule (het STRING-record) ontbreekt");
      }
      if (record->type == kBof) {
        ++nested;
      } else if (record->type == kEof) {
        if (nested == 0) return;
        --nested;
      } else if (nested == 0) {
        ReadCell(*record);
      }
    }
    Broken("het blad is afgebroken");
  }

 private:
  static void Need(const BiffRecord& record, size_t size) {
    if (record.data.size() < size) Broken("het celrecord " + Hex(record.type) + " is te kort");
  }

  void ReadCell(const BiffRecord& record) {
    const std::string_view data = record.data;
    switch (record.type) {
      case kLabelSst: {
        Need(record, 10);
        const uint32_t index = U32At(data, 6);
        if (index >= sharedStrings_.size())
          Broken("een cel toont gedeelde tekst nummer " + std::to_string(index) +
                 ", maar de gedeelde tekstenlijst telt er " +
                 std::to_string(sharedStrings_.size()));
        cells_.PutText(Row(data), Column(data), sharedStrings_[index]);
        break;
      }
      case kLabel:
      case kRString: {
        Need(record, 6);
        ContinuedData text({data.substr(6)},
                           "de tekst van een cel loopt voorbij het einde van haar record");
        cells_.PutText(Row(data), Column(data), ReadUnicodeString(text, pool_));
        break;
      }
      case kNumber:
        Need(record, 14);
        cells_.PutNumber(Row(data), Column(data), std::bit_cast<double>(U64At(data, 6)));
        break;
      case kRk:
        Need(record, 10);
        cells_.PutNumber(Row(data), Column(data), RkValue(U32At(data, 6)));
        break;
      case kMulRk:
        ReadMultiple(record, 6, [&](size_t column, size_t at) {
          cells_.PutNumber(Row(data), column, RkValue(U32At(data, at + 2)));
        });
        break;
      case kBoolErr:
        Need(record, 8);
        if (ByteAt(data, 7) != 0)
          cells_.PutError(Row(data), Column(data));
        else
          cells_.PutBoolean(Row(data), Column(data), ByteAt(data, 6) != 0);
        break;
      case kBlank:
        Need(record, 6);
        cells_.PutEmpty(Row(data), Column(data));
        break;
      case kMulBlank:
        ReadMultiple(record, 2, [&](size_t column, size_t) { cells_.PutEmpty(Row(data), column); });
        break;
      case kFormula:
        Need(record, 14);
        ReadFormula(data);
        break;
      default:
        break;
    }
  }

  // The place of a cell record's cell. Rows count from 0 in the file, from 1
  // on the screen.
  static int32_t Row(std::string_view data) { return U16At(data, 0) + 1; }
  static size_t Column(std::string_view data) { return U16At(data, 2); }

  // MULRK and MULBLANK: a row, the first column, one item of `itemSize` bytes
  // for each column in turn, the last column.
  template <typename PutItem>
  static void ReadMultiple(const BiffRecord& record, size_t itemSize, PutItem putItem) {
    const std::string_view data = record.data;
    const size_t items = data.size() >= 6 ? (data.size() - 6) / itemSize : 0;
    if (items == 0 || data.size() != 6 + items * itemSize ||
        U16At(data, data.size() - 2) != U16At(data, 2) + items - 1)
      Broken("het record " + Hex(record.type) + " klopt niet met zijn kolommen");
    const size_t first = U16At(data, 2);
    for (size_t item = 0; item < items && SheetBuilder::Keeps(first + item); ++item)
      putItem(first + item, 4 + item * itemSize);
  }

  void ReadFormula(std::string_view data) {
    if (U16At(data, 12) != 0xFFFF) {
      cells_.PutNumber(Row(data), Column(data), std::bit_cast<double>(U64At(data, 6)));
      return;
    }
    switch (ByteAt(data, 6)) {
      case kFormulaString:
        awaitingString_ = true;
        stringRow_ = U16At(data, 0);
        stringColumn_ = U16At(data, 2);
        break;
      case kFormulaBoolean:
        cells_.PutBoolean(Row(data), Column(data), ByteAt(data, 8) != 0);
        break;
      case kFormulaError:
        cells_.PutError(Row(data), Column(data));
        break;
      default:
        // An empty string: the cell shows nothing, as a blank one does.
        cells_.PutEmpty(Row(data), Column(data));
        break;
    }
  }

  const std::vector<TextRef>& sharedStrings_;
  TextPool& pool_;
  SheetBuilder& cells_;
  bool awaitingString_ = false;
  uint16_t stringRow_ = 0;
  uint16_t stringColumn_ = 0;
};

}  // namespace

void ReadXlsSheet(std::string_view bytes, const SheetRowHandler& onRow) {
  if (!CompoundFile::Recognises(bytes)) NotXls("het bestand is geen OLE-bestand");
  ReadWorkbook("", [&] {
    const CompoundFile file(bytes);
    std::optional<std::string> stream = file.ReadStream("Workbook");
    if (!stream) {
      if (file.HasStream("Book")) OldExcelFormat();
      NotXls("de stroom 'Workbook' ontbreekt");
    }
    TextPool pool;
    const Globals globals = ReadGlobals(*stream, bytes.size(), pool);
    if (globals.firstWorksheet >= stream->size())
      Broken("het eerste werkblad ligt buiten de werkmap");
    BiffRecords records(*stream, globals.firstWorksheet);
    CheckBof(records.Next(), kWorksheetSubstream, "het eerste werkblad");
    SheetBuilder cells(bytes.size(), pool.Texts());
    CellReader(globals.sharedStrings, pool, cells).Read(records);
    stream.reset();  // what the rows need is in the pool and the cells now
    cells.HandOnRows(onRow);
  });
}

Sheet ReadXlsSheet(std::string_view bytes) {
  Sheet sheet;
  ReadXlsSheet(bytes, [&](const SheetRow& row) { sheet.push_back(row); });
  return sheet;
}

}  // namespace vexo::workbook
