#include "ZipWriter.h"

#include <zlib.h>

#include <stdexcept>

namespace vexo::workbook::test {
namespace {

void Append16(std::string& bytes, uint16_t value) {
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>(value >> 8);
}

void Append32(std::string& bytes, uint32_t value) {
  Append16(bytes, static_cast<uint16_t>(value & 0xFFFF));
  Append16(bytes, static_cast<uint16_t>(value >> 16));
}

}  // namespace

std::string Deflate(std::string_view data) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK)
    throw std::runtime_error("deflateInit2");
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}

uint32_t Crc32(std::string_view data) {
  return static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

void Put16(std::string& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

void Put32(std::string& bytes, size_t at, uint32_t value) {
  Put16(bytes, at, static_cast<uint16_t>(value & 0xFFFF));
  Put16(bytes, at + 2, static_cast<uint16_t>(value >> 16));
}

uint32_t Get32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 4; i-- > 0;) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

ZipFile WriteZip(const std::vector<ZipEntry>& entries, std::string_view comment) {
  ZipFile zip;
  std::string& out = zip.bytes;
  struct Written {
    uint32_t crc, compressedSize, size;
  };
  std::vector<Written> written;
  for (const ZipEntry& entry : entries) {
    const std::string data = entry.deflate ? Deflate(entry.content) : entry.content;
    const Written sizes{Crc32(entry.content), static_cast<uint32_t>(data.size()),
                        static_cast<uint32_t>(entry.content.size())};
    const uint16_t flags = entry.dataDescriptor ? 1u << 3 : 0;
    zip.localHeaders.push_back(out.size());
    Append32(out, 0x04034b50);
    Append16(out, 20);  // version needed: 2.0
    Append16(out, flags);
    Append16(out, entry.deflate ? 8 : 0);
    Append32(out, 0);  // time and date
    Append32(out, entry.dataDescriptor ? 0 : sizes.crc);
    Append32(out, entry.dataDescriptor ? 0 : sizes.compressedSize);
    Append32(out, entry.dataDescriptor ? 0 : sizes.size);
    Append16(out, static_cast<uint16_t>(entry.name.size()));
    Append16(out, 0);  // extra field
    out += entry.name;
    out += data;
    if (entry.dataDescriptor) {
      Append32(out, 0x08074b50);
      Append32(out, sizes.crc);
      Append32(out, sizes.compressedSize);
      Append32(out, sizes.size);
    }
    written.push_back(sizes);
  }
  const size_t directoryStart = out.size();
  for (size_t i = 0; i < entries.size(); ++i) {
    const ZipEntry& entry = entries[i];
    zip.centralHeaders.push_back(out.size());
    Append32(out, 0x02014b50);
    Append16(out, 20);  // version made by
    Append16(out, 20);  // version needed
    Append16(out, entry.dataDescriptor ? 1u << 3 : 0);
    Append16(out, entry.deflate ? 8 : 0);
    Append32(out, 0);  // time and date
    Append32(out, written[i].crc);
    Append32(out, written[i].compressedSize);
    Append32(out, written[i].size);
    Append16(out, static_cast<uint16_t>(entry.name.size()));
    Append16(out, 0);  // extra field
    Append16(out, 0);  // comment
    Append16(out, 0);  // disk
    Append16(out, 0);  // internal attributes
    Append32(out, 0);  // external attributes
    Append32(out, static_cast<uint32_t>(zip.localHeaders[i]));
    out += entry.name;
  }
  zip.endRecord = out.size();
  Append32(out, 0x06054b50);
  Append16(out, 0);
  Append16(out, 0);
  Append16(out, static_cast<uint16_t>(entries.size()));
  Append16(out, static_cast<uint16_t>(entries.size()));
  Append32(out, static_cast<uint32_t>(zip.endRecord - directoryStart));
  Append32(out, static_cast<uint32_t>(directoryStart));
  Append16(out, static_cast<uint16_t>(comment.size()));
  out += comment;
  return zip;
}

}  // namespace vexo::workbook::test
