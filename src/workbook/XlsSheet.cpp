#include "workbook/XlsSheet.h"

#include <bit>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "data/InputLimits.h"
#include "workbook/BiffRecords.h"
#include "workbook/BiffStrings.h"
#include "workbook/ByteCursor.h"
#include "workbook/CompoundFile.h"
#include "workbook/SheetBuilder.h"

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

// Which result a FORMULA record caches, when the last two of its 8 bytes are
// 0xFFFF (otherwise the 8 bytes are the number).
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
  const std::string notBof = where + " begint niet met een BOF-record";
  if (!record || record->type != kBof) Broken(notBof);
  ByteCursor data(record->data, notBof);
  const uint16_t version = data.U16();
  const uint16_t type = data.U16();
  if (version == kBiff5) OldExcelFormat();
  if (version != kBiff8) NotXls("onbekende BIFF-versie " + Hex(version));
  if (type != substream) Broken(where + " is van een andere soort (" + Hex(type) + ")");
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
      case kBoundSheet: {
        ByteCursor data(record->data, "een BOUNDSHEET-record is te kort");
        const uint32_t position = data.U32();
        data.Skip(1);  // whether the sheet is hidden
        const uint8_t type = data.U8();
        if (!firstWorksheet && type == kWorksheetOrDialog) firstWorksheet = position;
        break;
      }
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

// Where a cell record's cell lies. Rows count from 0 in the file, from 1 on
// the screen.
struct Place {
  int32_t row;
  size_t column;
};

// The cell records of a worksheet substream, up to its EOF.
class CellReader {
 public:
  CellReader(const std::vector<TextRef>& sharedStrings, TextPool& pool, SheetBuilder& cells)
      : sharedStrings_(sharedStrings), pool_(pool), cells_(cells) {}

  void Read(BiffRecords& records) {
    int nested = 0;  // the depth inside substreams within the sheet (embedded charts)
    while (const std::optional<BiffRecord> record = records.Next()) {
      if (stringAt_) {
        if (record->type == kString) {
          ContinuedData data(records.WithContinues(*record),
                             "de tekst van een formule loopt voorbij het einde van haar record");
          cells_.PutText(stringAt_->row, stringAt_->column, ReadUnicodeString(data, pool_));
          stringAt_.reset();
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
  // Each cell record starts with its cell's place and format.
  static Place ReadPlace(ByteCursor& data) {
    const uint16_t row = data.U16();
    const uint16_t column = data.U16();
    data.Skip(2);  // the format
    return {row + 1, column};
  }

  void ReadCell(const BiffRecord& record) {
    tooShort_.assign("het celrecord ").append(Hex(record.type)).append(" is te kort");
    ByteCursor data(record.data, tooShort_);
    switch (record.type) {
      case kLabelSst: {
        const Place at = ReadPlace(data);
        const uint32_t index = data.U32();
        if (index >= sharedStrings_.size())
          Broken("een cel toont gedeelde tekst nummer " + std::to_string(index) +
                 ", maar de gedeelde tekstenlijst telt er " +
                 std::to_string(sharedStrings_.size()));
        cells_.PutText(at.row, at.column, sharedStrings_[index]);
        break;
      }
      case kLabel:
      case kRString: {
        const Place at = ReadPlace(data);
        ContinuedData text({data.Bytes(data.Left())},
                           "de tekst van een cel loopt voorbij het einde van haar record");
        cells_.PutText(at.row, at.column, ReadUnicodeString(text, pool_));
        break;
      }
      case kNumber: {
        const Place at = ReadPlace(data);
        cells_.PutNumber(at.row, at.column, std::bit_cast<double>(data.U64()));
        break;
      }
      case kRk: {
        const Place at = ReadPlace(data);
        cells_.PutNumber(at.row, at.column, RkValue(data.U32()));
        break;
      }
      case kMulRk:
        ReadMultiple(record, data, 6, [&](Place at, ByteCursor& item) {
          item.Skip(2);  // the format
          cells_.PutNumber(at.row, at.column, RkValue(item.U32()));
        });
        break;
      case kBoolErr: {
        const Place at = ReadPlace(data);
        const uint8_t value = data.U8();
        if (data.U8() != 0)
          cells_.PutError(at.row, at.column);
        else
          cells_.PutBoolean(at.row, at.column, value != 0);
        break;
      }
      case kBlank: {
        const Place at = ReadPlace(data);
        cells_.PutEmpty(at.row, at.column);
        break;
      }
      case kMulBlank:
        ReadMultiple(record, data, 2,
                     [&](Place at, ByteCursor&) { cells_.PutEmpty(at.row, at.column); });
        break;
      case kFormula: {
        const Place at = ReadPlace(data);
        ReadFormulaResult(at, data.Take(8));
        break;
      }
      default:
        break;
    }
  }

  // MULRK and MULBLANK: a row, the first column, one item of `itemSize` bytes
  // for each column in turn, the last column.
  template <typename PutItem>
  void ReadMultiple(const BiffRecord& record, ByteCursor& data, size_t itemSize, PutItem putItem) {
    const uint16_t row = data.U16();
    const uint16_t first = data.U16();
    const size_t items = data.Left() >= 2 ? (data.Left() - 2) / itemSize : 0;
    ByteCursor itemData = data.Take(items * itemSize);
    if (items == 0 || data.Left() != 2 || data.U16() != first + items - 1)
      Broken("het record " + Hex(record.type) + " klopt niet met zijn kolommen");
    for (size_t item = 0; item < items && SheetBuilder::Keeps(first + item); ++item) {
      ByteCursor one = itemData.Take(itemSize);
      putItem(Place{row + 1, first + item}, one);
    }
  }

  // A FORMULA record's result of the last calculation: a number, or, when
  // its last two bytes are 0xFFFF, the kind of a result stored otherwise and
  // a boolean's value.
  void ReadFormulaResult(Place at, ByteCursor result) {
    ByteCursor fields = result;
    const uint8_t kind = fields.U8();
    fields.Skip(1);
    const uint8_t value = fields.U8();
    fields.Skip(3);
    if (fields.U16() != 0xFFFF) {
      cells_.PutNumber(at.row, at.column, std::bit_cast<double>(result.U64()));
      return;
    }
    switch (kind) {
      case kFormulaString:
        stringAt_ = at;  // the text follows in a STRING record
        break;
      case kFormulaBoolean:
        cells_.PutBoolean(at.row, at.column, value != 0);
        break;
      case kFormulaError:
        cells_.PutError(at.row, at.column);
        break;
      default:
        // An empty string: the cell shows nothing, as a blank one does.
        cells_.PutEmpty(at.row, at.column);
        break;
    }
  }

  const std::vector<TextRef>& sharedStrings_;
  TextPool& pool_;
  SheetBuilder& cells_;
  std::string tooShort_;           // what a cut-off cell record is refused with
  std::optional<Place> stringAt_;  // of a formula whose text is awaited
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
