#include "workbook/CompoundFile.h"

#include <algorithm>

#include "workbook/Sheet.h"
#include "workbook/XlsBytes.h"

namespace vexo::workbook {
namespace {

constexpr size_t kHeaderFields = 512;  // the header proper; 4096-byte-sector files pad it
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

// A FAT or the mini FAT: for each sector, the one that follows it in its chain.
struct SectorTable {
  const std::vector<uint32_t>& next;
  size_t sectors;  // how many sectors exist: a chain that is longer visits one twice
  std::string_view name;
  std::string_view holder;  // what the sectors lie in
};

// The sectors of the chain from `first`: `count` of them, or up to its end
// when `count` is nothing.
std::vector<uint32_t> FollowChain(const SectorTable& table, uint32_t first,
                                  std::optional<size_t> count, const std::string& what) {
  std::vector<uint32_t> chain;
  std::vector<bool> visited(table.sectors);
  uint32_t sector = first;
  while (!count || chain.size() < *count) {
    if (sector == kEndOfChain) {
      if (!count) break;
      Broken("de sectorketen van " + what + " is korter dan de stroom");
    }
    if (sector > kLastRegularSector)
      Broken("de sectorketen van " + what + " wijst naar een vrije of gereserveerde sector");
    if (sector >= table.sectors)
      Broken("de sectorketen van " + what + " wijst buiten " + std::string(table.holder) +
             " (sector " + std::to_string(sector) + ")");
    if (visited[sector]) Broken("de sectorketen van " + what + " loopt in een kring");
    visited[sector] = true;
    chain.push_back(sector);
    if (count && chain.size() == *count) break;
    if (sector >= table.next.size())
      Broken(std::string(table.name) + " beschrijft sector " + std::to_string(sector) + " van " +
             what + " niet");
    sector = table.next[sector];
  }
  return chain;
}

void AppendEntries(std::string_view sector, std::vector<uint32_t>& table) {
  for (size_t offset = 0; offset + 4 <= sector.size(); offset += 4)
    table.push_back(U32At(sector, offset));
}

char AsciiLower(uint16_t unit) {
  return static_cast<char>(unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit);
}

// Whether a directory entry's name (UTF-16LE, its length in bytes counting the
// terminating 0) is `name`, without regard to case.
bool NameIs(std::string_view entry, std::string_view name) {
  if (U16At(entry, 64) != 2 * (name.size() + 1)) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const uint16_t unit = U16At(entry, 2 * i);
    if (unit >= 0x80 || AsciiLower(unit) != AsciiLower(static_cast<uint8_t>(name[i]))) return false;
  }
  return true;
}

}  // namespace

CompoundFile::CompoundFile(std::string_view bytes) : bytes_(bytes) {
  if (!Recognises(bytes)) Broken("het bestand is geen OLE-bestand");
  if (bytes.size() < kHeaderFields) Broken("het bestand is korter dan de kop van een OLE-bestand");
  const uint16_t sectorShift = U16At(bytes, 30);
  if (sectorShift != 9 && sectorShift != 12) Broken("de sectorgrootte is geen 512 of 4096 bytes");
  if (U16At(bytes, 32) != 6) Broken("de minisectorgrootte is geen 64 bytes");
  sectorSize_ = size_t{1} << sectorShift;
  // The header fills sector -1: sector n starts at (n + 1) * sectorSize_.
  sectorCount_ = bytes.size() > sectorSize_ ? CeilDiv(bytes.size() - sectorSize_, sectorSize_) : 0;
  wideSizes_ = U16At(bytes, 26) >= 4;
  firstMiniFatSector_ = U32At(bytes, 60);

  // The FAT's sectors: the first 109 listed in the header, the rest in the
  // chain of DIFAT sectors, each ending with the next one's number.
  const uint32_t fatSectorCount = U32At(bytes, 44);
  if (fatSectorCount > sectorCount_)
    Broken("de kop telt meer FAT-sectoren (" + std::to_string(fatSectorCount) +
           ") dan het bestand sectoren heeft");
  std::vector<uint32_t> fatSectors;
  fatSectors.reserve(fatSectorCount);
  for (size_t i = 0; i < kHeaderDifatEntries && fatSectors.size() < fatSectorCount; ++i)
    fatSectors.push_back(U32At(bytes, 76 + 4 * i));
  const size_t perDifatSector = sectorSize_ / 4 - 1;
  std::vector<bool> visited(sectorCount_);
  for (uint32_t difat = U32At(bytes, 68); fatSectors.size() < fatSectorCount;) {
    if (difat > kLastRegularSector) Broken("de DIFAT noemt minder FAT-sectoren dan de kop telt");
    if (difat >= sectorCount_) Broken("de sectorketen van de DIFAT wijst buiten het bestand");
    if (visited[difat]) Broken("de sectorketen van de DIFAT loopt in een kring");
    visited[difat] = true;
    const std::string_view sector = WholeSector(difat, "de DIFAT");
    for (size_t i = 0; i < perDifatSector && fatSectors.size() < fatSectorCount; ++i)
      fatSectors.push_back(U32At(sector, 4 * i));
    difat = U32At(sector, 4 * perDifatSector);
  }
  fat_.reserve(fatSectors.size() * sectorSize_ / 4);
  for (uint32_t sector : fatSectors) {
    if (sector > kLastRegularSector || sector >= sectorCount_)
      Broken("een sector van de FAT ligt buiten het bestand");
    AppendEntries(WholeSector(sector, "de FAT"), fat_);
  }

  directory_ = ReadWholeChain(U32At(bytes, 48), "de inhoudsopgave");
  if (directory_.size() < kEntrySize || static_cast<uint8_t>(Entry(0)[66]) != kRootEntry)
    Broken("de inhoudsopgave begint niet met de hoofdopslag");
}

std::optional<std::string> CompoundFile::ReadStream(std::string_view name) const {
  const std::optional<size_t> index = FindInRoot(name);
  if (!index) return std::nullopt;
  const std::string_view entry = Entry(*index);
  const uint64_t size = wideSizes_ ? U64At(entry, 120) : U32At(entry, 120);
  const std::string what = "de stroom '" + std::string(name) + "'";
  if (size < kMiniStreamCutoff) return ReadMiniSectors(U32At(entry, 116), size, what);
  return ReadSectors(U32At(entry, 116), size, what);
}

std::string_view CompoundFile::Entry(size_t index) const {
  return std::string_view(directory_).substr(index * kEntrySize, kEntrySize);
}

// The root storage's children form a tree through their left and right
// siblings; it is walked whole, each entry at most once, whatever order its
// names are in.
std::optional<size_t> CompoundFile::FindInRoot(std::string_view name) const {
  const size_t entries = directory_.size() / kEntrySize;
  std::vector<bool> visited(entries);
  visited[0] = true;
  std::vector<uint32_t> pending{U32At(Entry(0), 76)};
  while (!pending.empty()) {
    const uint32_t index = pending.back();
    pending.pop_back();
    if (index == kNoEntry) continue;
    if (index >= entries)
      Broken("de inhoudsopgave verwijst naar ingang " + std::to_string(index) +
             ", die niet bestaat");
    if (visited[index]) Broken("de inhoudsopgave loopt in een kring");
    visited[index] = true;
    const std::string_view entry = Entry(index);
    if (static_cast<uint8_t>(entry[66]) == kStreamEntry && NameIs(entry, name)) return index;
    pending.push_back(U32At(entry, 68));
    pending.push_back(U32At(entry, 72));
  }
  return std::nullopt;
}

std::string_view CompoundFile::WholeSector(uint32_t sector, const std::string& what) const {
  const std::string_view bytes = bytes_.substr((size_t{sector} + 1) * sectorSize_, sectorSize_);
  if (bytes.size() < sectorSize_) Broken("het bestand is afgebroken in " + what);
  return bytes;
}

std::string CompoundFile::ReadSectors(uint32_t first, uint64_t size,
                                      const std::string& what) const {
  if (size > bytes_.size()) Broken(what + " is groter dan het bestand");
  const std::vector<uint32_t> chain = FollowChain({fat_, sectorCount_, "de FAT", "het bestand"},
                                                  first, CeilDiv(size, sectorSize_), what);
  std::string data;
  data.reserve(static_cast<size_t>(size));
  for (uint32_t sector : chain) {
    const size_t wanted = std::min(sectorSize_, static_cast<size_t>(size) - data.size());
    const std::string_view bytes = bytes_.substr((size_t{sector} + 1) * sectorSize_, wanted);
    if (bytes.size() < wanted) Broken("het bestand is afgebroken in " + what);
    data.append(bytes);
  }
  return data;
}

std::string CompoundFile::ReadWholeChain(uint32_t first, const std::string& what) const {
  std::string data;
  for (uint32_t sector :
       FollowChain({fat_, sectorCount_, "de FAT", "het bestand"}, first, std::nullopt, what))
    data.append(WholeSector(sector, what));
  return data;
}

// Small streams lie in 64-byte sectors of the mini stream, which is the root
// entry's own stream; the mini FAT chains them.
std::string CompoundFile::ReadMiniSectors(uint32_t first, uint64_t size,
                                          const std::string& what) const {
  if (size == 0) return {};
  const std::string_view root = Entry(0);
  const std::string miniStream = ReadSectors(
      U32At(root, 116), wideSizes_ ? U64At(root, 120) : U32At(root, 120), "de ministroom");
  std::vector<uint32_t> miniFat;
  const std::string miniFatBytes = ReadWholeChain(firstMiniFatSector_, "de mini-FAT");
  AppendEntries(miniFatBytes, miniFat);
  const std::vector<uint32_t> chain = FollowChain(
      {miniFat, CeilDiv(miniStream.size(), kMiniSectorSize), "de mini-FAT", "de ministroom"}, first,
      CeilDiv(size, kMiniSectorSize), what);
  std::string data;
  data.reserve(static_cast<size_t>(size));
  for (uint32_t sector : chain) {
    const size_t wanted = std::min(kMiniSectorSize, static_cast<size_t>(size) - data.size());
    const std::string_view bytes =
        std::string_view(miniStream).substr(size_t{sector} * kMiniSectorSize, wanted);
    if (bytes.size() < wanted) Broken("de ministroom is afgebroken in " + what);
    data.append(bytes);
  }
  return data;
}

}  // namespace vexo::workbook
