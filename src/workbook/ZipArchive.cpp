#include "workbook/ZipArchive.h"

#include <zlib.h>

#include <algorithm>
#include <numeric>

#include "data/InputLimits.h"
#include "workbook/Excerpt.h"
#include "workbook/Sheet.h"

namespace vexo::workbook {
namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
constexpr size_t kMaxCommentSize = 0xFFFF;

constexpr uint16_t kFlagEncrypted = 1u << 0;
constexpr uint16_t kFlagDataDescriptor = 1u << 3;
constexpr uint16_t kFlagStrongEncryption = 1u << 6;
constexpr uint16_t kFlagEncryptedDirectory = 1u << 13;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflate = 8;

[[noreturn]] void Fail(std::string reason) {
  throw WorkbookError(reason);
}

[[noreturn]] void FailPart(std::string_view name, std::string_view what) {
  Fail("het onderdeel " + Quoted(name) + " " + std::string(what));
}

// Little-endian fields; callers check that the whole record lies in `bytes`.
uint16_t Read16(std::string_view bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1])
                                                                     << 8);
}

uint32_t Read32(std::string_view bytes, size_t at) {
  return static_cast<uint32_t>(Read16(bytes, at)) | static_cast<uint32_t>(Read16(bytes, at + 2))
                                                        << 16;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

bool LessIgnoringCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [&](char x, char y) { return lower(x) < lower(y); });
}

// The end of central directory record: the last one in the file whose comment
// fits, searched for no further back than the longest comment allows.
size_t FindEndRecord(std::string_view bytes) {
  if (bytes.size() >= kEndSize) {
    const size_t last = bytes.size() - kEndSize;
    const size_t first = last > kMaxCommentSize ? last - kMaxCommentSize : 0;
    for (size_t at = last + 1; at-- > first;) {
      if (Read32(bytes, at) == kEndSignature &&
          at + kEndSize + Read16(bytes, at + 20) <= bytes.size())
        return at;
    }
  }
  Fail("het is geen ZIP-archief, of het archief is afgebroken");
}

}  // namespace

ZipArchive::ZipArchive(std::string_view bytes)
    : bytes_(bytes), inflatable_(limits::InflatedBudget(bytes.size())) {
  const size_t end = FindEndRecord(bytes_);
  const uint16_t disk = Read16(bytes_, end + 4);
  const uint16_t directoryDisk = Read16(bytes_, end + 6);
  const uint16_t countOnDisk = Read16(bytes_, end + 8);
  const uint16_t count = Read16(bytes_, end + 10);
  const uint32_t directorySize = Read32(bytes_, end + 12);
  const uint32_t directoryOffset = Read32(bytes_, end + 16);
  if (count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF)
    Fail("ZIP64-archieven worden niet gelezen");
  if (disk != 0 || directoryDisk != 0 || countOnDisk != count)
    Fail("het archief is over meerdere delen verspreid");
  if (static_cast<uint64_t>(directoryOffset) + directorySize > end)
    Fail("de inhoudsopgave van het archief ligt buiten het bestand");
  ReadCentralDirectory(directoryOffset, directorySize, count);
  CheckLocalHeaders(directoryOffset);
}

void ZipArchive::ReadCentralDirectory(uint32_t offset, uint32_t size, uint16_t count) {
  const size_t directoryEnd = size_t{offset} + size;
  size_t at = offset;
  entries_.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    if (directoryEnd - at < kCentralSize || Read32(bytes_, at) != kCentralSignature)
      Fail("de inhoudsopgave van het archief telt minder onderdelen dan ze opgeeft");
    const uint16_t flags = Read16(bytes_, at + 8);
    const size_t nameSize = Read16(bytes_, at + 28);
    const size_t extraSize = Read16(bytes_, at + 30);
    const size_t commentSize = Read16(bytes_, at + 32);
    const size_t recordSize = kCentralSize + nameSize + extraSize + commentSize;
    if (directoryEnd - at < recordSize)
      Fail("de inhoudsopgave van het archief loopt voorbij haar einde");
    Entry entry;
    entry.name = bytes_.substr(at + kCentralSize, nameSize);
    entry.method = Read16(bytes_, at + 10);
    entry.crc = Read32(bytes_, at + 16);
    entry.compressedSize = Read32(bytes_, at + 20);
    entry.size = Read32(bytes_, at + 24);
    const uint16_t startDisk = Read16(bytes_, at + 34);
    // Until the local header is checked, dataOffset holds the header's offset.
    entry.dataOffset = Read32(bytes_, at + 42);
    if (entry.compressedSize == 0xFFFFFFFF || entry.size == 0xFFFFFFFF ||
        entry.dataOffset == 0xFFFFFFFF || startDisk == 0xFFFF)
      Fail("ZIP64-archieven worden niet gelezen");
    if (startDisk != 0) Fail("het archief is over meerdere delen verspreid");
    if ((flags & (kFlagEncrypted | kFlagStrongEncryption | kFlagEncryptedDirectory)) != 0)
      FailPart(entry.name, "is versleuteld");
    if (entry.method != kMethodStored && entry.method != kMethodDeflate)
      FailPart(entry.name, "gebruikt compressiemethode " + std::to_string(entry.method) +
                               "; alleen 'stored' (0) en 'deflate' (8) worden gelezen");
    if (entry.method == kMethodStored && entry.compressedSize != entry.size)
      FailPart(entry.name, "is niet gecomprimeerd, maar geeft twee verschillende groottes op");
    entries_.push_back(entry);
    at += recordSize;
  }
  if (at != directoryEnd)
    Fail("de inhoudsopgave van het archief telt meer onderdelen dan ze opgeeft");

  // Two entries of the same name would leave it open which one a part is.
  std::vector<std::string_view> names;
  names.reserve(entries_.size());
  for (const Entry& entry : entries_) names.push_back(entry.name);
  std::sort(names.begin(), names.end(), LessIgnoringCase);
  const auto twice = std::adjacent_find(names.begin(), names.end(), SameNameIgnoringCase);
  if (twice != names.end()) FailPart(*twice, "staat twee keer in het archief");
}

// Each local header repeats its entry's name and method (and, without a data
// descriptor, its sizes and CRC); the entries' data lie before the central
// directory and do not overlap, so no byte of the file counts twice.
void ZipArchive::CheckLocalHeaders(size_t directoryOffset) {
  std::vector<size_t> order(entries_.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return entries_[a].dataOffset < entries_[b].dataOffset; });
  size_t previousEnd = 0;
  for (const size_t index : order) {
    Entry& entry = entries_[index];
    const size_t header = entry.dataOffset;
    if (header < previousEnd) Fail("onderdelen van het archief overlappen elkaar");
    if (directoryOffset < kLocalSize || header > directoryOffset - kLocalSize ||
        Read32(bytes_, header) != kLocalSignature)
      FailPart(entry.name, "heeft geen geldige kop in het archief");
    const uint16_t flags = Read16(bytes_, header + 6);
    const size_t nameSize = Read16(bytes_, header + 26);
    const size_t extraSize = Read16(bytes_, header + 28);
    const size_t dataOffset = header + kLocalSize + nameSize + extraSize;
    const size_t dataEnd = dataOffset + entry.compressedSize;
    if (dataEnd > directoryOffset) FailPart(entry.name, "ligt buiten het archief");
    const bool sameHeader = bytes_.substr(header + kLocalSize, nameSize) == entry.name &&
                            Read16(bytes_, header + 8) == entry.method &&
                            ((flags & kFlagDataDescriptor) != 0 ||
                             (Read32(bytes_, header + 14) == entry.crc &&
                              Read32(bytes_, header + 18) == entry.compressedSize &&
                              Read32(bytes_, header + 22) == entry.size));
    if (!sameHeader) FailPart(entry.name, "heeft een kop die de inhoudsopgave tegenspreekt");
    if ((flags & kFlagEncrypted) != 0) FailPart(entry.name, "is versleuteld");
    entry.dataOffset = static_cast<uint32_t>(dataOffset);
    previousEnd = dataEnd;
  }
}

const ZipArchive::Entry* ZipArchive::Find(std::string_view name) const {
  for (const Entry& entry : entries_)
    if (SameNameIgnoringCase(entry.name, name)) return &entry;
  return nullptr;
}

bool ZipArchive::Contains(std::string_view name) const {
  return Find(name) != nullptr;
}

std::optional<std::string> ZipArchive::Read(std::string_view name) const {
  const Entry* entry = Find(name);
  if (entry == nullptr) return std::nullopt;
  if (entry->size > limits::kMaxInflatedSize)
    FailPart(entry->name,
             "pakt uit tot meer dan " + std::to_string(limits::kMaxInflatedSize >> 20) + " MB");
  if (entry->size > std::max<uint64_t>(limits::kExpansionFloor,
                                       uint64_t{limits::kMaxExpansion} * entry->compressedSize))
    FailPart(entry->name, "pakt uit tot meer dan " + std::to_string(limits::kMaxExpansion) +
                              " keer zijn grootte in het archief");
  if (entry->size > inflatable_)
    FailPart(entry->name,
             "pakt samen met de onderdelen ervoor uit tot meer dan de grootte van "
             "het bestand en " +
                 std::to_string(limits::kInflatedAllowance >> 20) + " MB");
  inflatable_ -= entry->size;
  std::string content = entry->method == kMethodStored
                            ? std::string(bytes_.substr(entry->dataOffset, entry->size))
                            : Inflate(*entry);
  const uLong crc =
      crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()));
  if (crc != entry->crc) FailPart(entry->name, "is beschadigd (de CRC klopt niet)");
  return content;
}

// Inflates into exactly the declared size plus one byte, so a stream that
// yields more than it declared is caught without ever holding more.
std::string ZipArchive::Inflate(const Entry& entry) const {
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) FailPart(entry.name, "kan niet uitgepakt worden");
  std::string content(size_t{entry.size} + 1, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes_.data() + entry.dataOffset));
  stream.avail_in = entry.compressedSize;
  stream.next_out = reinterpret_cast<Bytef*>(content.data());
  stream.avail_out = static_cast<uInt>(content.size());
  const int result = inflate(&stream, Z_FINISH);
  const uLong produced = stream.total_out;
  const uInt unread = stream.avail_in;
  inflateEnd(&stream);
  if (result == Z_STREAM_END && produced == entry.size && unread == 0) {
    content.resize(entry.size);
    return content;
  }
  if (produced > entry.size) FailPart(entry.name, "pakt uit tot meer dan de opgegeven grootte");
  if (result == Z_STREAM_END)
    FailPart(entry.name, unread != 0 ? "heeft gegevens na het einde van zijn gecomprimeerde stroom"
                                     : "pakt uit tot minder dan de opgegeven grootte");
  if (result == Z_BUF_ERROR) FailPart(entry.name, "is afgebroken");
  if (result == Z_MEM_ERROR) FailPart(entry.name, "kan niet uitgepakt worden: te weinig geheugen");
  FailPart(entry.name, "is beschadigd (ongeldige deflate-gegevens)");
}

}  // namespace vexo::workbook
