#include "workbook/ZipArchive.h"

#include <zlib.h>

#include <algorithm>
#include <numeric>

#include "data/InputLimits.h"
#include "workbook/Ascii.h"
#include "workbook/ByteCursor.h"
#include "workbook/Excerpt.h"
#include "workbook/Sheet.h"

namespace vexo::workbook {
namespace {

constexpr std::string_view kEndSignature = "PK\x05\x06";
constexpr std::string_view kCentralSignature = "PK\x01\x02";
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

// The end of central directory record's fields, in the order the file lays
// them out, from its signature on.
struct EndRecord {
  size_t offset = 0;  // where it lies in the file
  uint16_t disk = 0;
  uint16_t directoryDisk = 0;
  uint16_t countOnDisk = 0;
  uint16_t count = 0;
  uint32_t directorySize = 0;
  uint32_t directoryOffset = 0;
  uint16_t commentSize = 0;

  EndRecord(std::string_view file, size_t at) : offset(at) {
    ByteCursor record(file.substr(at), "het einde van het archief is afgebroken");
    record.Skip(kEndSignature.size());
    disk = record.U16();
    directoryDisk = record.U16();
    countOnDisk = record.U16();
    count = record.U16();
    directorySize = record.U32();
    directoryOffset = record.U32();
    commentSize = record.U16();
  }
};

// What a central directory header and a local header both say of an entry,
// in the same order in both: from its flags to the size of its extra field.
struct EntryFields {
  uint16_t flags = 0;
  uint16_t method = 0;
  uint32_t crc = 0;
  uint32_t compressedSize = 0;
  uint32_t size = 0;
  uint16_t nameSize = 0;
  uint16_t extraSize = 0;

  EntryFields() = default;
  explicit EntryFields(ByteCursor& header) {
    flags = header.U16();
    method = header.U16();
    header.Skip(2 + 2);  // the time and date
    crc = header.U32();
    compressedSize = header.U32();
    size = header.U32();
    nameSize = header.U16();
    extraSize = header.U16();
  }
};

// A central directory header's fields, in the order the file lays them out,
// after its signature; its name, extra field and comment follow.
struct CentralHeader {
  EntryFields fields;
  uint16_t commentSize = 0;
  uint16_t startDisk = 0;
  uint32_t localHeader = 0;

  explicit CentralHeader(ByteCursor& header) {
    header.Skip(2 + 2);  // the versions that made it and that it needs
    fields = EntryFields(header);
    commentSize = header.U16();
    startDisk = header.U16();
    header.Skip(2 + 4);  // attributes
    localHeader = header.U32();
  }
};

// The end of central directory record: the last one in the file whose comment
// fits, searched for no further back than the longest comment allows.
EndRecord FindEndRecord(std::string_view bytes) {
  if (bytes.size() >= kEndSize) {
    const size_t last = bytes.size() - kEndSize;
    const size_t first = last > kMaxCommentSize ? last - kMaxCommentSize : 0;
    for (size_t at = last + 1; at-- > first;) {
      if (bytes.substr(at, kEndSignature.size()) != kEndSignature) continue;
      const EndRecord record(bytes, at);
      if (record.commentSize <= bytes.size() - at - kEndSize) return record;
    }
  }
  Fail("het is geen ZIP-archief, of het archief is afgebroken");
}

}  // namespace

ZipArchive::ZipArchive(std::string_view bytes)
    : bytes_(bytes), inflatable_(limits::InflatedBudget(bytes.size())) {
  const EndRecord record = FindEndRecord(bytes_);
  if (record.count == 0xFFFF || record.directorySize == 0xFFFFFFFF ||
      record.directoryOffset == 0xFFFFFFFF)
    Fail("ZIP64-archieven worden niet gelezen");
  if (record.disk != 0 || record.directoryDisk != 0 || record.countOnDisk != record.count)
    Fail("het archief is over meerdere delen verspreid");
  if (static_cast<uint64_t>(record.directoryOffset) + record.directorySize > record.offset)
    Fail("de inhoudsopgave van het archief ligt buiten het bestand");
  ReadCentralDirectory(record.directoryOffset, record.directorySize, record.count);
  CheckLocalHeaders(record.directoryOffset);
}

void ZipArchive::ReadCentralDirectory(uint32_t offset, uint32_t size, uint16_t count) {
  ByteCursor directory(bytes_.substr(offset, size),
                       "de inhoudsopgave van het archief loopt voorbij haar einde");
  entries_.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    if (directory.Left() < kCentralSize || directory.Bytes(4) != kCentralSignature)
      Fail("de inhoudsopgave van het archief telt minder onderdelen dan ze opgeeft");
    const CentralHeader header(directory);
    Entry entry;
    entry.name = directory.Bytes(header.fields.nameSize);
    directory.Skip(uint64_t{header.fields.extraSize} + header.commentSize);
    entry.method = header.fields.method;
    entry.crc = header.fields.crc;
    entry.compressedSize = header.fields.compressedSize;
    entry.size = header.fields.size;
    // Until the local header is checked, dataOffset holds the header's offset.
    entry.dataOffset = header.localHeader;
    if (entry.compressedSize == 0xFFFFFFFF || entry.size == 0xFFFFFFFF ||
        entry.dataOffset == 0xFFFFFFFF || header.startDisk == 0xFFFF)
      Fail("ZIP64-archieven worden niet gelezen");
    if (header.startDisk != 0) Fail("het archief is over meerdere delen verspreid");
    if ((header.fields.flags &
         (kFlagEncrypted | kFlagStrongEncryption | kFlagEncryptedDirectory)) != 0)
      FailPart(entry.name, "is versleuteld");
    if (entry.method != kMethodStored && entry.method != kMethodDeflate)
      FailPart(entry.name, "gebruikt compressiemethode " + std::to_string(entry.method) +
                               "; alleen 'stored' (0) en 'deflate' (8) worden gelezen");
    if (entry.method == kMethodStored && entry.compressedSize != entry.size)
      FailPart(entry.name, "is niet gecomprimeerd, maar geeft twee verschillende groottes op");
    entries_.push_back(entry);
  }
  if (!directory.AtEnd())
    Fail("de inhoudsopgave van het archief telt meer onderdelen dan ze opgeeft");

  // Two entries of the same name would leave it open which one a part is.
  std::vector<std::string_view> names;
  names.reserve(entries_.size());
  for (const Entry& entry : entries_) names.push_back(entry.name);
  std::sort(names.begin(), names.end(), LessIgnoringAsciiCase);
  const auto twice = std::adjacent_find(names.begin(), names.end(), EqualIgnoringAsciiCase);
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
    // What lies between the header and the central directory.
    ByteCursor local(bytes_.substr(0, directoryOffset).substr(std::min(header, directoryOffset)),
                     "de kop van een onderdeel van het archief is afgebroken");
    if (local.Left() < kLocalSize || local.Bytes(kLocalSignature.size()) != kLocalSignature)
      FailPart(entry.name, "heeft geen geldige kop in het archief");
    local.Skip(2);  // the version it needs
    const EntryFields fields(local);
    if (local.Left() < uint64_t{fields.nameSize} + fields.extraSize + entry.compressedSize)
      FailPart(entry.name, "ligt buiten het archief");
    const bool sameHeader =
        local.Bytes(fields.nameSize) == entry.name && fields.method == entry.method &&
        ((fields.flags & kFlagDataDescriptor) != 0 ||
         (fields.crc == entry.crc && fields.compressedSize == entry.compressedSize &&
          fields.size == entry.size));
    if (!sameHeader) FailPart(entry.name, "heeft een kop die de inhoudsopgave tegenspreekt");
    if ((fields.flags & kFlagEncrypted) != 0) FailPart(entry.name, "is versleuteld");
    local.Skip(fields.extraSize);
    entry.dataOffset = static_cast<uint32_t>(header + local.Position());
    previousEnd = entry.dataOffset + entry.compressedSize;
  }
}

const ZipArchive::Entry* ZipArchive::Find(std::string_view name) const {
  for (const Entry& entry : entries_)
    if (EqualIgnoringAsciiCase(entry.name, name)) return &entry;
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
