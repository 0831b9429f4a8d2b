#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "workbook/Sheet.h"

// Test-only: workbooks made to show one case each. BIFF8 records composed in
// the test, put into a workbook stream, put into an OLE compound file.
namespace vexo::workbook::test {

// --- Bytes ---------------------------------------------------------------
std::string U16(uint16_t value);
std::string U32(uint32_t value);
std::string F64(double value);

// --- BIFF8 records -------------------------------------------------------
std::string Record(uint16_t type, std::string_view data);
std::string Bof(uint16_t substream, uint16_t version = 0x0600);
std::string Eof();
// BOUNDSHEET8 for a sheet whose BOF lies at `position` in the stream; `type`
// 0 is a worksheet, 2 a chart sheet.
std::string BoundSheet(uint32_t position, uint8_t type, std::string_view name);

// The characters of a string, 8-bit ("compressed") or UTF-16LE.
std::string Characters(std::u16string_view text, bool wide);
// XLUnicodeString: count, flag byte, characters.
std::string UnicodeString(std::u16string_view text, bool wide = false);
// XLUnicodeRichExtendedString with `runs` formatting runs and `phonetic` as
// its phonetic data.
std::string RichExtendedString(std::u16string_view text, bool wide, uint16_t runs,
                               std::string_view phonetic);
// An SST record's fixed part: total and unique counts.
std::string SstHeader(uint32_t unique);
// SST holding `strings` (compressed where they can be), no CONTINUE.
std::string Sst(const std::vector<std::u16string>& strings);
std::string Continue(std::string_view data);

std::string LabelSst(uint16_t row, uint16_t column, uint32_t index);
std::string Label(uint16_t row, uint16_t column, std::u16string_view text, bool wide = false);
std::string RString(uint16_t row, uint16_t column, std::u16string_view text);
std::string Number(uint16_t row, uint16_t column, double value);
std::string Rk(uint16_t row, uint16_t column, uint32_t rk);
std::string MulRk(uint16_t row, uint16_t firstColumn, const std::vector<uint32_t>& rks);
std::string Blank(uint16_t row, uint16_t column);
std::string MulBlank(uint16_t row, uint16_t firstColumn, uint16_t count);
std::string BoolErr(uint16_t row, uint16_t column, uint8_t value, bool error);
// FORMULA with the 8 bytes of its cached result; the formula itself is a
// constant (PtgInt 1), nothing here reads it.
std::string Formula(uint16_t row, uint16_t column, std::string_view result);
std::string FormulaNumber(uint16_t row, uint16_t column, double value);
// A special result: 0 string (a STRING record follows), 1 boolean, 2 error,
// 3 empty string; `value` is the boolean or the error code.
std::string FormulaSpecial(uint16_t row, uint16_t column, uint8_t kind, uint8_t value = 0);
std::string StringRecord(std::u16string_view text, bool wide = false);

// --- The workbook stream -------------------------------------------------
struct SheetPart {
  std::string records;          // between the sheet's BOF and EOF
  uint8_t listedType = 0;       // in its BOUNDSHEET8: 0 worksheet, 2 chart
  uint16_t substream = 0x0010;  // in its BOF: 0x0010 worksheet, 0x0020 chart
};
// The globals (BOF, a BOUNDSHEET8 for each sheet, `globals`, EOF) and the
// sheets' substreams after them, at the positions their BOUNDSHEET8 give.
std::string WorkbookStream(std::string_view globals, const std::vector<SheetPart>& sheets);
// One worksheet with these records.
std::string WorkbookStream(std::string_view globals, std::string_view sheetRecords);
// Zero bytes after the end, as Excel pads its streams to 4096 bytes.
std::string PaddedTo(std::string stream, size_t size);

// --- The compound file ---------------------------------------------------
struct StreamSpec {
  StreamSpec(std::string streamName, std::string streamBytes, std::string storageName = {})
      : name(std::move(streamName)),
        bytes(std::move(streamBytes)),
        storage(std::move(storageName)) {}
  std::string name;
  std::string bytes;
  std::string storage;  // empty: in the root storage; else in a storage of this name
};

struct CompoundOptions {
  uint16_t majorVersion = 3;  // 3: 512-byte sectors; 4: 4096-byte sectors
  size_t minFatSectors = 0;   // more than 109 puts the DIFAT into sectors of its own
};

// A written compound file and where its parts lie, for tests that break them.
struct CompoundImage {
  std::string bytes;
  size_t sectorSize = 512;
  std::vector<uint32_t> fatSectors;
  std::vector<uint32_t> difatSectors;
  std::vector<uint32_t> directorySectors;
  std::vector<uint32_t> miniFatSectors;
  std::vector<uint32_t> miniStreamSectors;
  // For each stream in the order given: its sectors, or its mini sectors
  // when it lies in the mini stream.
  std::vector<std::vector<uint32_t>> streamSectors;
  std::vector<bool> inMiniStream;
  std::vector<uint32_t> streamEntries;  // each stream's directory entry

  size_t SectorOffset(uint32_t sector) const { return (sector + 1) * sectorSize; }
  size_t FatEntryOffset(uint32_t sector) const;
  size_t MiniFatEntryOffset(uint32_t miniSector) const;
  size_t EntryOffset(uint32_t entry) const;
  void Put32(size_t offset, uint32_t value);
  void Put64(size_t offset, uint64_t value);
};

CompoundImage WriteCompoundFile(const std::vector<StreamSpec>& streams,
                                const CompoundOptions& options = {});

// The usual case: a compound file with the stream "Workbook".
std::string XlsFile(const std::string& workbookStream, const CompoundOptions& options = {});

}  // namespace vexo::workbook::test

namespace vexo::workbook {

// How GoogleTest shows cells and rows in its messages.
void PrintTo(const Cell& cell, std::ostream* out);
void PrintTo(const SheetRow& row, std::ostream* out);

}  // namespace vexo::workbook
