#include "workbook/CompoundFile.h"

#include <algorithm>
#include <functional>

#include "workbook/Ascii.h"
#include "workbook/ByteCursor.h"
#include "workbook/Sheet.h"

namespace vexo::workbook {
namespace {

constexpr size_t kHeaderSize = 512;  // the header proper; 4096-byte-sector files pad it
constexpr size_t kHeaderDifatEntries = 109;
constexpr uint32_t kLastRegularSector = 0xFFFFFFFA;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kNoEntry = 0xFFFFFFFF;

constexpr size_t kEntrySize = 128;
constexpr uint8_t kStreamEntry = 2;
constexpr uint8_t kRootEntry = 5;

constexpr size_t kMiniSectorSize = 64;
constexpr uint64_t kMiniStreamCutoff = 4096;  // smaller streams live in the mini stream

[[noreturn]] void Broken(const std::string& reason) {
  throw WorkbookError(reason);
}

size_t CeilDiv(uint64_t size, size_t unit) {
  return static_cast<size_t>((size + unit - 1) / unit);
}

// How the chains of one kind lead from sector to sector: through a table (the
// FAT, the mini FAT) or through the sectors themselves (the DIFAT).
struct SectorLinks {
  // The sector after `sector`, or nothing when the links do not describe it.
  std::function<std::optional<uint32_t>(uint32_t sector)> next;
  size_t sectors;  // how many sectors exist: a chain that is longer visits one twice
  std::string_view name;
  std::string_view holder;  // what the sectors lie in
};

SectorLinks TableLinks(const std::vector<uint32_t>& table, size_t sectors, std::string_view name,
                       std::string_view holder) {
  const auto next = [&table](uint32_t sector) -> std::optional<uint32_t> {
    if (sector < table.size()) return table[sector];
    return std::nullopt;
  };
  return {next, sectors, name, holder};
}

// How many sectors a chain has: as many as the file says elsewhere (a
// stream's size, the header's count of FAT sectors), or up to its end.
struct ChainLength {
  std::optional<size_t> sectors;
  std::string_view statedBy = {};  // what says so, for the message when it ends early
};

// The sectors of the chain from `first`, which holds `what`.
std::vector<uint32_t> FollowChain(const SectorLinks& links, uint32_t first, ChainLength length,
                                  const std::string& what) {
  std::vector<uint32_t> chain;
  std::vector<bool> visited(links.sectors);
  uint32_t sector = first;
  while (!length.sectors || chain.size() < *length.sectors) {
    if (sector == kEndOfChain) {
      if (!length.sectors) break;
      Broken("de sectorketen van " + what + " is korter dan " + std::string(length.statedBy));
    }
    if (sector > kLastRegularSector)
      Broken("de sectorketen van " + what + " wijst naar een vrije of gereserveerde sector");
    if (sector >= links.sectors)
      Broken("de sectorketen van " + what + " wijst buiten " + std::string(links.holder) +
             " (sector " + std::to_string(sector) + ")");
    if (visited[sector]) Broken("de sectorketen van " + what + " loopt in een kring");
    visited[sector] = true;
    chain.push_back(sector);
    if (length.sectors && chain.size() == *length.sectors) break;
    const std::optional<uint32_t> next = links.next(sector);
    if (!next)
      Broken(std::string(links.name) + " beschrijft sector " + std::to_string(sector) + " van " +
             what + " niet");
    sector = *next;
  }
  return chain;
}

// The first `size` bytes of the sectors of `chain`, sector n lying at
// n * sectorSize in `holder`.
std::string Gather(std::string_view holder, std::string_view holderName, size_t sectorSize,
                   const std::vector<uint32_t>& chain, uint64_t size, const std::string& what) {
  std::string data;
  data.reserve(static_cast<size_t>(size));
  for (uint32_t sector : chain) {
    const size_t wanted = std::min(sectorSize, static_cast<size_t>(size) - data.size());
    const std::string_view bytes =
        holder.substr(std::min(holder.size(), sector * sectorSize), wanted);
    if (bytes.size() < wanted) Broken(std::string(holderName) + " is afgebroken in " + what);
    data.append(bytes);
  }
  return data;
}

void AppendEntries(std::string_view sectors, std::vector<uint32_t>& table) {
  ByteCursor entries(sectors, "een sectortabel is afgebroken");
  while (entries.Left() >= 4) table.push_back(entries.U32());
}

}  // namespace

// The header's fields, in the order the file lays them out.
struct CompoundFile::Header {
  uint16_t majorVersion = 0;
  uint16_t sectorShift = 0;
  uint16_t miniSectorShift = 0;
  uint32_t fatSectors = 0;
  uint32_t firstDirectorySector = 0;
  uint32_t firstMiniFatSector = 0;
  uint32_t firstDifatSector = 0;
  std::vector<uint32_t> difat;  // the first FAT sectors' numbers

  explicit Header(std::string_view file) {
    ByteCursor header =
        ByteCursor(file, "het bestand is korter dan de kop van een OLE-bestand").Take(kHeaderSize);
    header.Skip(kSignature.size() + 16 + 2);  // the signature, a class id, the minor version
    majorVersion = header.U16();
    header.Skip(2);  // the byte order
    sectorShift = header.U16();
    miniSectorShift = header.U16();
    header.Skip(6 + 4);  // reserved, the count of directory sectors
    fatSectors = header.U32();
    firstDirectorySector = header.U32();
    header.Skip(4 + 4);  // a transaction signature, the mini stream cutoff
    firstMiniFatSector = header.U32();
    header.Skip(4);  // the count of mini FAT sectors
    firstDifatSector = header.U32();
    header.Skip(4);  // the count of DIFAT sectors
    difat.resize(kHeaderDifatEntries);
    for (uint32_t& sector : difat) sector = header.U32();
  }
};

// A directory entry's fields, in the order the file lays them out.
struct CompoundFile::Entry {
  std::string_view name;  // UTF-16LE
  uint16_t nameSize = 0;  // in bytes, counting the terminating 0
  uint8_t type = 0;
  uint32_t leftSibling = 0;
  uint32_t rightSibling = 0;
  uint32_t child = 0;
  uint32_t firstSector = 0;
  uint64_t size = 0;

  Entry(std::string_view bytes, bool wideSizes) {
    ByteCursor entry(bytes, "de inhoudsopgave is afgebroken");
    name = entry.Bytes(64);
    nameSize = entry.U16();
    type = entry.U8();
    entry.Skip(1);  // its colour in the tree
    leftSibling = entry.U32();
    rightSibling = entry.U32();
    child = entry.U32();
    entry.Skip(16 + 4 + 8 + 8);  // a class id, state bits, the times of creation and change
    firstSector = entry.U32();
    // 512-byte-sector files give sizes in 32 bits; old writers left garbage in
    // the upper half of the field.
    size = wideSizes ? entry.U64() : entry.U32();
  }

  // Whether the entry's name is `ascii`, without regard to case.
  bool NameIs(std::string_view ascii) const {
    if (nameSize != 2 * (ascii.size() + 1) || nameSize > name.size()) return false;
    ByteCursor units(name, "de naam van een ingang is afgebroken");
    for (const char c : ascii) {
      const uint16_t unit = units.U16();
      if (unit >= 0x80 || AsciiLower(unit) != AsciiLower(static_cast<uint8_t>(c))) return false;
    }
    return true;
  }
};

CompoundFile::CompoundFile(std::string_view bytes) : bytes_(bytes) {
  if (!Recognises(bytes)) Broken("het bestand is geen OLE-bestand");
  const Header header(bytes);
  if (header.sectorShift != 9 && header.sectorShift != 12)
    Broken("de sectorgrootte is geen 512 of 4096 bytes");
  if (header.miniSectorShift != 6) Broken("de minisectorgrootte is geen 64 bytes");
  sectorSize_ = size_t{1} << header.sectorShift;
  // The header fills sector -1: sector n starts at (n + 1) * sectorSize_.
  sectorCount_ = bytes.size() > sectorSize_ ? CeilDiv(bytes.size() - sectorSize_, sectorSize_) : 0;
  wideSizes_ = header.majorVersion >= 4;
  firstMiniFatSector_ = header.firstMiniFatSector;

  // The FAT's sectors: the first 109 listed in the header, the rest in the
  // chain of DIFAT sectors, each ending with the next one's number.
  const uint32_t fatSectorCount = header.fatSectors;
  if (fatSectorCount > sectorCount_)
    Broken("de kop telt meer FAT-sectoren (" + std::to_string(fatSectorCount) +
           ") dan het bestand sectoren heeft");
  std::vector<uint32_t> fatSectors = header.difat;
  fatSectors.resize(std::min<size_t>(fatSectorCount, kHeaderDifatEntries));
  fatSectors.reserve(fatSectorCount);
  const size_t perDifatSector = sectorSize_ / 4 - 1;
  const SectorLinks difatLinks{[&](uint32_t sector) -> std::optional<uint32_t> {
                                 ByteCursor links(WholeSector(sector, "de DIFAT"),
                                                  "een sector van de DIFAT is afgebroken");
                                 links.Skip(4 * perDifatSector);
                                 return links.U32();
                               },
                               sectorCount_, "de DIFAT", "het bestand"};
  const size_t difatSectors = CeilDiv(fatSectorCount - fatSectors.size(), perDifatSector);
  for (uint32_t difat : FollowChain(difatLinks, header.firstDifatSector,
                                    {difatSectors, "de kop opgeeft"}, "de DIFAT")) {
    ByteCursor entries(WholeSector(difat, "de DIFAT"), "een sector van de DIFAT is afgebroken");
    for (size_t i = 0; i < perDifatSector && fatSectors.size() < fatSectorCount; ++i)
      fatSectors.push_back(entries.U32());
  }
  fat_.reserve(fatSectors.size() * sectorSize_ / 4);
  for (uint32_t sector : fatSectors) {
    if (sector > kLastRegularSector || sector >= sectorCount_)
      Broken("een sector van de FAT ligt buiten het bestand");
    AppendEntries(WholeSector(sector, "de FAT"), fat_);
  }

  directory_ = ReadWholeChain(header.firstDirectorySector, "de inhoudsopgave");
  if (directory_.size() < kEntrySize || EntryAt(0).type != kRootEntry)
    Broken("de inhoudsopgave begint niet met de hoofdopslag");
}

std::optional<std::string> CompoundFile::ReadStream(std::string_view name) const {
  const std::optional<size_t> index = FindInRoot(name);
  if (!index) return std::nullopt;
  const Entry entry = EntryAt(*index);
  const std::string what = "de stroom '" + std::string(name) + "'";
  if (entry.size < kMiniStreamCutoff) return ReadMiniSectors(entry.firstSector, entry.size, what);
  return ReadSectors(entry.firstSector, entry.size, what);
}

CompoundFile::Entry CompoundFile::EntryAt(size_t index) const {
  return Entry(std::string_view(directory_).substr(index * kEntrySize, kEntrySize), wideSizes_);
}

// The root storage's children form a tree through their left and right
// siblings; it is walked whole, each entry at most once, whatever order its
// names are in.
std::optional<size_t> CompoundFile::FindInRoot(std::string_view name) const {
  const size_t entries = directory_.size() / kEntrySize;
  std::vector<bool> visited(entries);
  visited[0] = true;
  std::vector<uint32_t> pending{EntryAt(0).child};
  while (!pending.empty()) {
    const uint32_t index = pending.back();
    pending.pop_back();
    if (index == kNoEntry) continue;
    if (index >= entries)
      Broken("de inhoudsopgave verwijst naar ingang " + std::to_string(index) +
             ", die niet bestaat");
    if (visited[index]) Broken("de inhoudsopgave loopt in een kring");
    visited[index] = true;
    const Entry entry = EntryAt(index);
    if (entry.type == kStreamEntry && entry.NameIs(name)) return index;
    pending.push_back(entry.leftSibling);
    pending.push_back(entry.rightSibling);
  }
  return std::nullopt;
}

// The file's sectors: the header fills sector -1.
std::string_view CompoundFile::FileSectors() const {
  return bytes_.substr(std::min(bytes_.size(), sectorSize_));
}

std::string_view CompoundFile::WholeSector(uint32_t sector, const std::string& what) const {
  const std::string_view bytes = bytes_.substr((size_t{sector} + 1) * sectorSize_, sectorSize_);
  if (bytes.size() < sectorSize_) Broken("het bestand is afgebroken in " + what);
  return bytes;
}

std::string CompoundFile::ReadSectors(uint32_t first, uint64_t size,
                                      const std::string& what) const {
  if (size > bytes_.size()) Broken(what + " is groter dan het bestand");
  const std::vector<uint32_t> chain =
      FollowChain(TableLinks(fat_, sectorCount_, "de FAT", "het bestand"), first,
                  {CeilDiv(size, sectorSize_), "de stroom"}, what);
  return Gather(FileSectors(), "het bestand", sectorSize_, chain, size, what);
}

std::string CompoundFile::ReadWholeChain(uint32_t first, const std::string& what) const {
  const std::vector<uint32_t> chain =
      FollowChain(TableLinks(fat_, sectorCount_, "de FAT", "het bestand"), first, {}, what);
  return Gather(FileSectors(), "het bestand", sectorSize_, chain, chain.size() * sectorSize_, what);
}

// Small streams lie in 64-byte sectors of the mini stream, which is the root
// entry's own stream; the mini FAT chains them.
std::string CompoundFile::ReadMiniSectors(uint32_t first, uint64_t size,
                                          const std::string& what) const {
  if (size == 0) return {};
  const Entry root = EntryAt(0);
  const std::string miniStream = ReadSectors(root.firstSector, root.size, "de ministroom");
  std::vector<uint32_t> miniFat;
  const std::string miniFatBytes = ReadWholeChain(firstMiniFatSector_, "de mini-FAT");
  AppendEntries(miniFatBytes, miniFat);
  const std::vector<uint32_t> chain =
      FollowChain(TableLinks(miniFat, CeilDiv(miniStream.size(), kMiniSectorSize), "de mini-FAT",
                             "de ministroom"),
                  first, {CeilDiv(size, kMiniSectorSize), "de stroom"}, what);
  return Gather(miniStream, "de ministroom", kMiniSectorSize, chain, size, what);
}

}  // namespace vexo::workbook
