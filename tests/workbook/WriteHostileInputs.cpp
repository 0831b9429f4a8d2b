// Writes files that are no postcode list but come as close to the input limits
// (src/data/InputLimits.h) as they allow, for scripts/measure-input-memory.sh:
// what reading and building cost at the worst, next to the file's size.
//   write-hostile-inputs FOLDER BYTES
// Each file is about BYTES long (at most the input limit):
//   cells.xls      the cells a sheet may hold, eight to a MULRK record, over
//                  every row an .xls has, again and again
//   strings.xls    the shared strings a workbook may hold, one letter each
//   stored.xlsx    the cells a sheet may hold, in a sheet stored as it is
//   strings.xlsx   the shared strings a workbook may hold, stored as they are
//   bomb.xlsx      a small file whose sheet inflates as far as the limits let
//                  it, its cells beyond the kept columns
//   rows.csv       bpost's layout: the most localities a list may have,
//                  over and over until the file is full
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "XlsWriter.h"
#include "XlsxPackage.h"
#include "data/InputLimits.h"

namespace {

using namespace vexo::workbook::test;
namespace limits = vexo::limits;

// A stream padded to `bytes`, as Excel pads its streams: the file's size,
// which the budgets follow, is about `bytes`.
std::string XlsOf(const std::string& stream, size_t bytes) {
  return XlsFile(PaddedTo(stream, std::max(stream.size(), bytes - bytes / 64)),
                 {.majorVersion = 4});
}

// Number cells, eight to a record, for each row an .xls has, then the same
// places again, until the budget of cells is spent.
std::string CellsXls(size_t bytes) {
  const size_t budget = limits::CellBudget(bytes - bytes / 32);
  const size_t cells = budget - budget % 8;
  std::string records;
  for (size_t cell = 0; cell < cells; cell += 8) {
    const auto row = static_cast<uint16_t>((cell / 8) % 65536);
    records += MulRk(row, 0, std::vector<uint32_t>(8, uint32_t{1000 + row % 9000u} << 2 | 0x2));
  }
  return XlsOf(WorkbookStream("", records), bytes);
}

std::string StringsXls(size_t bytes) {
  const auto count = static_cast<uint32_t>(limits::CellBudget(bytes - bytes / 32));
  constexpr size_t kRecordData = 8224;  // a record's most, split between strings
  std::string sst = SstHeader(count);
  for (uint32_t i = 0; i < count; ++i)
    sst += UnicodeString(std::u16string(1, static_cast<char16_t>(u'a' + i % 26)));
  std::string records = Record(0x00FC, sst.substr(0, kRecordData));
  for (size_t at = kRecordData; at < sst.size(); at += kRecordData)
    records += Continue(sst.substr(at, kRecordData));
  return XlsOf(WorkbookStream(records, LabelSst(0, 0, 0)), bytes);
}

// Rows of eight number cells in the fewest bytes a cell takes: as many cells
// as a file of their size may hold.
std::string StoredXlsx(size_t bytes) {
  const std::string row =
      "<row><c><v>1</v></c><c><v>2</v></c><c><v>3</v></c><c><v>4</v></c><c><v>5</v></c>"
      "<c><v>6</v></c><c><v>7</v></c><c><v>8</v></c></row>";
  std::string rows;
  for (size_t cells = 0; cells + 8 <= limits::CellBudget(bytes) && rows.size() + row.size() < bytes;
       cells += 8)
    rows += row;
  XlsxPackage package("");
  package.Put("xl/worksheets/sheet1.xml", WorksheetXml(rows), false);
  return package.Bytes();
}

std::string StringsXlsx(size_t bytes) {
  std::vector<std::string> strings;
  for (size_t size = 0, i = 0; i < limits::CellBudget(bytes) && size < bytes - 4096; ++i) {
    strings.push_back("<t>" + std::to_string(i % 1000) + "</t>");
    size += strings.back().size() + 9;
  }
  XlsxPackage package("<row><c t=\"s\"><v>0</v></c></row>");
  package.Put("xl/sharedStrings.xml", SharedStringsXml(strings), false);
  return package.Bytes();
}

// The sheet inflates as far as the parts of a small file may, less a little
// for the other parts; a number in column A, the rest beyond the kept
// columns, so that the part is read whole before its first row is refused.
std::string BombXlsx() {
  const size_t target = limits::kInflatedAllowance - (64 << 10);
  std::string rows;
  uint32_t noise = 32;
  for (int row = 1; rows.size() < target - 4096; ++row) {
    noise = noise * 1'103'515'245u + 12'345u;
    const std::string r = std::to_string(row);
    rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + std::to_string(noise) + "</v></c>";
    for (int column = 0; column < 24; ++column) rows += "<c r=\"Z" + r + "\"><v>1</v></c>";
    rows += "</row>";
  }
  rows.resize(rows.rfind("<row "));
  return XlsxPackage(rows).Bytes();
}

std::string RowsCsv(size_t bytes) {
  std::string list;
  for (size_t i = 0; i < limits::kMaxLocalities; ++i)
    list += std::to_string(1000 + i % 9000) + ",Plaats" + std::to_string(i) + ",Non,Provincie\n";
  std::string csv;
  csv.reserve(bytes);
  while (csv.size() + list.size() <= bytes) csv += list;
  return csv;
}

bool Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (out.flush()) return true;
  std::cerr << "write-hostile-inputs: cannot write " << path.string() << '\n';
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: write-hostile-inputs FOLDER BYTES\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const size_t bytes = std::min<size_t>(std::stoul(argv[2]), limits::kMaxInputFileSize);
  const bool written = Write(folder / "cells.xls", CellsXls(bytes)) &&
                       Write(folder / "strings.xls", StringsXls(bytes)) &&
                       Write(folder / "stored.xlsx", StoredXlsx(bytes)) &&
                       Write(folder / "strings.xlsx", StringsXlsx(bytes)) &&
                       Write(folder / "bomb.xlsx", BombXlsx()) &&
                       Write(folder / "rows.csv", RowsCsv(bytes));
  return written ? 0 : 1;
}
