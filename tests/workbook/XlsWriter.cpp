#include "XlsWriter.h"

#include <algorithm>
#include <bit>
#include <map>
#include <ostream>
#include <stdexcept>

#include "data/Utf8.h"

namespace vexo::workbook::test {
namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr uint32_t kNoEntry = 0xFFFFFFFF;
constexpr size_t kEntrySize = 128;
constexpr size_t kMiniSectorSize = 64;
constexpr size_t kMiniStreamCutoff = 4096;
constexpr size_t kHeaderDifatEntries = 109;
constexpr uint16_t kDefaultCellFormat = 15;

std::string Byte(uint8_t value) {
  return std::string(1, static_cast<char>(value));
}

std::string CellStart(uint16_t row, uint16_t column) {
  return U16(row) + U16(column) + U16(kDefaultCellFormat);
}

size_t CeilDiv(size_t size, size_t unit) {
  return (size + unit - 1) / unit;
}

void Put16At(std::string& bytes, size_t offset, uint16_t value) {
  bytes.replace(offset, 2, U16(value));
}

void Put32At(std::string& bytes, size_t offset, uint32_t value) {
  bytes.replace(offset, 4, U32(value));
}

struct Node {
  std::string name;
  uint8_t type = 0;  // 1 storage, 2 stream, 5 root
  uint32_t right = kNoEntry;
  uint32_t child = kNoEntry;
  uint32_t start = kEndOfChain;
  uint64_t size = 0;
};

std::string EntryBytes(const Node& node) {
  std::string entry(kEntrySize, '\0');
  for (size_t i = 0; i < node.name.size(); ++i)
    Put16At(entry, 2 * i, static_cast<uint8_t>(node.name[i]));
  if (node.type != 0) Put16At(entry, 64, static_cast<uint16_t>(2 * (node.name.size() + 1)));
  entry[66] = static_cast<char>(node.type);
  entry[67] = 1;  // black
  Put32At(entry, 68, kNoEntry);
  Put32At(entry, 72, node.right);
  Put32At(entry, 76, node.child);
  Put32At(entry, 116, node.start);
  Put32At(entry, 120, static_cast<uint32_t>(node.size));
  Put32At(entry, 124, static_cast<uint32_t>(node.size >> 32));
  return entry;
}

// Siblings as a chain of right siblings under `parent`.
void Link(std::vector<Node>& nodes, uint32_t parent, const std::vector<uint32_t>& children) {
  if (children.empty()) return;
  nodes[parent].child = children.front();
  for (size_t i = 0; i + 1 < children.size(); ++i) nodes[children[i]].right = children[i + 1];
}

}  // namespace

std::string U16(uint16_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string U32(uint32_t value) {
  return U16(static_cast<uint16_t>(value & 0xFFFF)) + U16(static_cast<uint16_t>(value >> 16));
}

std::string F64(double value) {
  const auto bits = std::bit_cast<uint64_t>(value);
  return U32(static_cast<uint32_t>(bits)) + U32(static_cast<uint32_t>(bits >> 32));
}

std::string Record(uint16_t type, std::string_view data) {
  if (data.size() > 0xFFFF) throw std::length_error("a BIFF record holds at most 65535 bytes");
  return U16(type) + U16(static_cast<uint16_t>(data.size())) + std::string(data);
}

std::string Bof(uint16_t substream, uint16_t version) {
  return Record(
      0x0809, U16(version) + U16(substream) + U16(0x0DBB) + U16(0x07CC) + U32(0) + U32(0x00000006));
}

std::string Eof() {
  return Record(0x000A, "");
}

std::string BoundSheet(uint32_t position, uint8_t type, std::string_view name) {
  return Record(0x0085, U32(position) + Byte(0) + Byte(type) +
                            Byte(static_cast<uint8_t>(name.size())) + Byte(0) + std::string(name));
}

std::string Characters(std::u16string_view text, bool wide) {
  std::string bytes;
  for (char16_t unit : text) {
    if (wide) {
      bytes += U16(unit);
    } else {
      if (unit > 0xFF) throw std::invalid_argument("a compressed string holds units below 256");
      bytes += Byte(static_cast<uint8_t>(unit));
    }
  }
  return bytes;
}

std::string UnicodeString(std::u16string_view text, bool wide) {
  return U16(static_cast<uint16_t>(text.size())) + Byte(wide ? 1 : 0) + Characters(text, wide);
}

std::string RichExtendedString(std::u16string_view text, bool wide, uint16_t runs,
                               std::string_view phonetic) {
  const uint8_t flags = static_cast<uint8_t>((wide ? 0x01 : 0) | (phonetic.empty() ? 0 : 0x04) |
                                             (runs != 0 ? 0x08 : 0));
  std::string bytes = U16(static_cast<uint16_t>(text.size())) + Byte(flags);
  if (runs != 0) bytes += U16(runs);
  if (!phonetic.empty()) bytes += U32(static_cast<uint32_t>(phonetic.size()));
  bytes += Characters(text, wide);
  for (uint16_t run = 0; run < runs; ++run) bytes += U16(run) + U16(1);  // character, font
  bytes += phonetic;
  return bytes;
}

std::string SstHeader(uint32_t unique) {
  return U32(unique) + U32(unique);
}

std::string Sst(const std::vector<std::u16string>& strings) {
  std::string data = SstHeader(static_cast<uint32_t>(strings.size()));
  for (const std::u16string& text : strings) {
    const bool wide =
        std::any_of(text.begin(), text.end(), [](char16_t unit) { return unit > 0xFF; });
    data += RichExtendedString(text, wide, 0, "");
  }
  return Record(0x00FC, data);
}

std::string Continue(std::string_view data) {
  return Record(0x003C, data);
}

std::string LabelSst(uint16_t row, uint16_t column, uint32_t index) {
  return Record(0x00FD, CellStart(row, column) + U32(index));
}

std::string Label(uint16_t row, uint16_t column, std::u16string_view text, bool wide) {
  return Record(0x0204, CellStart(row, column) + UnicodeString(text, wide));
}

std::string RString(uint16_t row, uint16_t column, std::u16string_view text) {
  return Record(0x00D6, CellStart(row, column) + UnicodeString(text) + U16(1) + U16(0) + U16(1));
}

std::string Number(uint16_t row, uint16_t column, double value) {
  return Record(0x0203, CellStart(row, column) + F64(value));
}

std::string Rk(uint16_t row, uint16_t column, uint32_t rk) {
  return Record(0x027E, CellStart(row, column) + U32(rk));
}

std::string MulRk(uint16_t row, uint16_t firstColumn, const std::vector<uint32_t>& rks) {
  std::string data = U16(row) + U16(firstColumn);
  for (uint32_t rk : rks) data += U16(kDefaultCellFormat) + U32(rk);
  return Record(0x00BD, data + U16(static_cast<uint16_t>(firstColumn + rks.size() - 1)));
}

std::string Blank(uint16_t row, uint16_t column) {
  return Record(0x0201, CellStart(row, column));
}

std::string MulBlank(uint16_t row, uint16_t firstColumn, uint16_t count) {
  std::string data = U16(row) + U16(firstColumn);
  for (uint16_t i = 0; i < count; ++i) data += U16(kDefaultCellFormat);
  return Record(0x00BE, data + U16(static_cast<uint16_t>(firstColumn + count - 1)));
}

std::string BoolErr(uint16_t row, uint16_t column, uint8_t value, bool error) {
  return Record(0x0205, CellStart(row, column) + Byte(value) + Byte(error ? 1 : 0));
}

std::string Formula(uint16_t row, uint16_t column, std::string_view result) {
  const std::string constantOne = Byte(0x1E) + U16(1);  // PtgInt 1
  return Record(0x0006, CellStart(row, column) + std::string(result) + U16(0) + U32(0) +
                            U16(static_cast<uint16_t>(constantOne.size())) + constantOne);
}

std::string FormulaNumber(uint16_t row, uint16_t column, double value) {
  return Formula(row, column, F64(value));
}

std::string FormulaSpecial(uint16_t row, uint16_t column, uint8_t kind, uint8_t value) {
  return Formula(row, column,
                 Byte(kind) + Byte(0) + Byte(value) + std::string(3, '\0') + U16(0xFFFF));
}

std::string StringRecord(std::u16string_view text, bool wide) {
  return Record(0x0207, UnicodeString(text, wide));
}

std::string WorkbookStream(std::string_view globals, const std::vector<SheetPart>& sheets) {
  // The globals' size does not depend on the positions they list: write them
  // once to learn it, then with the positions.
  std::vector<uint32_t> positions(sheets.size());
  std::string stream;
  for (int pass = 0; pass < 2; ++pass) {
    stream = Bof(0x0005);
    for (size_t i = 0; i < sheets.size(); ++i)
      stream += BoundSheet(positions[i], sheets[i].listedType, "Blad" + std::to_string(i + 1));
    stream += std::string(globals) + Eof();
    for (size_t i = 0; i < sheets.size(); ++i) {
      positions[i] = static_cast<uint32_t>(stream.size());
      stream += Bof(sheets[i].substream) + sheets[i].records + Eof();
    }
  }
  return stream;
}

std::string WorkbookStream(std::string_view globals, std::string_view sheetRecords) {
  return WorkbookStream(globals, {SheetPart{std::string(sheetRecords)}});
}

std::string PaddedTo(std::string stream, size_t size) {
  if (stream.size() < size) stream.resize(size, '\0');
  return stream;
}

size_t CompoundImage::FatEntryOffset(uint32_t sector) const {
  const size_t perSector = sectorSize / 4;
  return SectorOffset(fatSectors.at(sector / perSector)) + sector % perSector * 4;
}

size_t CompoundImage::MiniFatEntryOffset(uint32_t miniSector) const {
  const size_t perSector = sectorSize / 4;
  return SectorOffset(miniFatSectors.at(miniSector / perSector)) + miniSector % perSector * 4;
}

size_t CompoundImage::EntryOffset(uint32_t entry) const {
  const size_t perSector = sectorSize / kEntrySize;
  return SectorOffset(directorySectors.at(entry / perSector)) + entry % perSector * kEntrySize;
}

void CompoundImage::Put32(size_t offset, uint32_t value) {
  Put32At(bytes, offset, value);
}

void CompoundImage::Put64(size_t offset, uint64_t value) {
  Put32At(bytes, offset, static_cast<uint32_t>(value));
  Put32At(bytes, offset + 4, static_cast<uint32_t>(value >> 32));
}

CompoundImage WriteCompoundFile(const std::vector<StreamSpec>& streams,
                                const CompoundOptions& options) {
  CompoundImage image;
  const size_t sectorSize = options.majorVersion == 4 ? 4096 : 512;
  const size_t perSector = sectorSize / 4;
  image.sectorSize = sectorSize;

  // The directory: the root, its streams and storages, the storages' streams.
  std::vector<Node> nodes{{"Root Entry", 5}};
  std::vector<uint32_t> rootChildren;
  std::map<std::string, uint32_t> storages;
  std::map<uint32_t, std::vector<uint32_t>> storageChildren;
  for (const StreamSpec& stream : streams) {
    const auto index = static_cast<uint32_t>(nodes.size());
    nodes.push_back({stream.name, 2});
    image.streamEntries.push_back(index);
    if (stream.storage.empty()) {
      rootChildren.push_back(index);
      continue;
    }
    auto [it, added] = storages.try_emplace(stream.storage, static_cast<uint32_t>(nodes.size()));
    if (added) {
      nodes.push_back({stream.storage, 1});
      rootChildren.push_back(it->second);
    }
    storageChildren[it->second].push_back(index);
  }
  Link(nodes, 0, rootChildren);
  for (const auto& [storage, children] : storageChildren) Link(nodes, storage, children);

  // Small streams go into the mini stream, one after the other.
  std::string miniStream;
  std::vector<uint32_t> miniFat;
  for (const StreamSpec& stream : streams) {
    const bool mini = stream.bytes.size() < kMiniStreamCutoff;
    image.inMiniStream.push_back(mini);
    image.streamSectors.emplace_back();
    if (!mini) continue;
    const size_t count = CeilDiv(stream.bytes.size(), kMiniSectorSize);
    for (size_t i = 0; i < count; ++i) {
      image.streamSectors.back().push_back(static_cast<uint32_t>(miniFat.size()));
      miniFat.push_back(i + 1 < count ? static_cast<uint32_t>(miniFat.size() + 1) : kEndOfChain);
    }
    miniStream += stream.bytes;
    miniStream.resize(CeilDiv(miniStream.size(), kMiniSectorSize) * kMiniSectorSize, '\0');
  }

  const size_t directoryCount = CeilDiv(nodes.size() * kEntrySize, sectorSize);
  const size_t miniFatCount = CeilDiv(miniFat.size() * 4, sectorSize);
  const size_t miniStreamCount = CeilDiv(miniStream.size(), sectorSize);
  size_t dataCount = directoryCount + miniFatCount + miniStreamCount;
  for (size_t i = 0; i < streams.size(); ++i)
    if (!image.inMiniStream[i]) dataCount += CeilDiv(streams[i].bytes.size(), sectorSize);
  size_t fatCount = std::max<size_t>(1, options.minFatSectors);
  size_t difatCount = 0;
  for (;; ++fatCount) {
    difatCount =
        fatCount > kHeaderDifatEntries ? CeilDiv(fatCount - kHeaderDifatEntries, perSector - 1) : 0;
    if (fatCount * perSector >= dataCount + fatCount + difatCount) break;
  }

  std::vector<uint32_t> fat(fatCount * perSector, kFreeSector);
  uint32_t nextSector = 0;
  auto allocate = [&](size_t count, uint32_t mark) {
    std::vector<uint32_t> chain;
    for (size_t i = 0; i < count; ++i) {
      chain.push_back(nextSector);
      fat[nextSector] = mark != 0 ? mark : (i + 1 < count ? nextSector + 1 : kEndOfChain);
      ++nextSector;
    }
    return chain;
  };
  image.fatSectors = allocate(fatCount, kFatSector);
  image.difatSectors = allocate(difatCount, kDifatSector);
  image.directorySectors = allocate(directoryCount, 0);
  image.miniFatSectors = allocate(miniFatCount, 0);
  image.miniStreamSectors = allocate(miniStreamCount, 0);
  for (size_t i = 0; i < streams.size(); ++i) {
    Node& node = nodes[image.streamEntries[i]];
    node.size = streams[i].bytes.size();
    if (image.inMiniStream[i]) {
      if (!image.streamSectors[i].empty()) node.start = image.streamSectors[i].front();
      continue;
    }
    image.streamSectors[i] = allocate(CeilDiv(streams[i].bytes.size(), sectorSize), 0);
    node.start = image.streamSectors[i].front();
  }
  nodes[0].size = miniStream.size();
  if (!image.miniStreamSectors.empty()) nodes[0].start = image.miniStreamSectors.front();

  image.bytes.assign(sectorSize * (1 + nextSector), '\0');
  std::string& file = image.bytes;
  file.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
  Put16At(file, 24, 0x003E);
  Put16At(file, 26, options.majorVersion);
  Put16At(file, 28, 0xFFFE);
  Put16At(file, 30, sectorSize == 4096 ? 12 : 9);
  Put16At(file, 32, 6);
  Put32At(file, 40, options.majorVersion == 4 ? static_cast<uint32_t>(directoryCount) : 0);
  Put32At(file, 44, static_cast<uint32_t>(fatCount));
  Put32At(file, 48, image.directorySectors.front());
  Put32At(file, 56, kMiniStreamCutoff);
  Put32At(file, 60, miniFatCount != 0 ? image.miniFatSectors.front() : kEndOfChain);
  Put32At(file, 64, static_cast<uint32_t>(miniFatCount));
  Put32At(file, 68, difatCount != 0 ? image.difatSectors.front() : kEndOfChain);
  Put32At(file, 72, static_cast<uint32_t>(difatCount));
  for (size_t i = 0; i < kHeaderDifatEntries; ++i)
    Put32At(file, 76 + 4 * i, i < fatCount ? image.fatSectors[i] : kFreeSector);

  auto writeEntries = [&](const std::vector<uint32_t>& sectors,
                          const std::vector<uint32_t>& entries) {
    for (size_t i = 0; i < sectors.size() * perSector; ++i)
      Put32At(file, image.SectorOffset(sectors[i / perSector]) + i % perSector * 4,
              i < entries.size() ? entries[i] : kFreeSector);
  };
  auto writeBytes = [&](const std::vector<uint32_t>& sectors, const std::string& bytes) {
    for (size_t i = 0; i < sectors.size(); ++i)
      file.replace(image.SectorOffset(sectors[i]),
                   std::min(sectorSize, bytes.size() - i * sectorSize), bytes, i * sectorSize,
                   sectorSize);
  };
  writeEntries(image.fatSectors, fat);
  for (size_t d = 0; d < difatCount; ++d) {
    std::vector<uint32_t> entries(perSector, kFreeSector);
    for (size_t i = 0; i + 1 < perSector; ++i) {
      const size_t fatIndex = kHeaderDifatEntries + d * (perSector - 1) + i;
      if (fatIndex < fatCount) entries[i] = image.fatSectors[fatIndex];
    }
    entries.back() = d + 1 < difatCount ? image.difatSectors[d + 1] : kEndOfChain;
    writeEntries({image.difatSectors[d]}, entries);
  }
  std::string directory;
  for (const Node& node : nodes) directory += EntryBytes(node);
  while (directory.size() < directoryCount * sectorSize) directory += EntryBytes(Node{});
  writeBytes(image.directorySectors, directory);
  writeEntries(image.miniFatSectors, miniFat);
  writeBytes(image.miniStreamSectors, miniStream);
  for (size_t i = 0; i < streams.size(); ++i)
    if (!image.inMiniStream[i]) writeBytes(image.streamSectors[i], streams[i].bytes);
  return image;
}

std::string XlsFile(const std::string& workbookStream, const CompoundOptions& options) {
  return WriteCompoundFile({{"Workbook", workbookStream}}, options).bytes;
}

}  // namespace vexo::workbook::test

namespace vexo::workbook {

void PrintTo(const Cell& cell, std::ostream* out) {
  switch (cell.kind) {
    case Cell::Kind::Empty:
      *out << "Empty";
      return;
    case Cell::Kind::Text:
      *out << "Text \"" << ToUtf8(cell.text) << "\"";
      return;
    case Cell::Kind::Number:
      *out << "Number " << cell.number;
      return;
    case Cell::Kind::Boolean:
      *out << "Boolean " << cell.number;
      return;
    case Cell::Kind::Error:
      *out << "Error";
      return;
  }
}

void PrintTo(const SheetRow& row, std::ostream* out) {
  *out << "row " << row.row << ":";
  for (const Cell& cell : row.cells) {
    *out << " [";
    PrintTo(cell, out);
    *out << "]";
  }
}

}  // namespace vexo::workbook
