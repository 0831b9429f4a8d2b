#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ZIP archives written in memory for the workbook tests: entries stored or
// deflated with zlib, and a record of where each header went, so that a test
// can make any field lie.
namespace vexo::workbook::test {

struct ZipEntry {
  std::string name;
  std::string content;
  bool deflate = true;
  // Sizes and CRC only in the central directory: the local header has zeros
  // and a data descriptor follows the data, as streaming writers do.
  bool dataDescriptor = false;
};

struct ZipFile {
  std::string bytes;
  std::vector<size_t> localHeaders;    // offset of each entry's local header
  std::vector<size_t> centralHeaders;  // offset of each entry's central directory record
  size_t endRecord = 0;                // offset of the end of central directory record
};

ZipFile WriteZip(const std::vector<ZipEntry>& entries, std::string_view comment = {});

// Raw deflate, as a ZIP entry holds it.
std::string Deflate(std::string_view data);
uint32_t Crc32(std::string_view data);

// Little-endian fields, for patching a written archive.
void Put16(std::string& bytes, size_t at, uint16_t value);
void Put32(std::string& bytes, size_t at, uint32_t value);
uint32_t Get32(std::string_view bytes, size_t at);

}  // namespace vexo::workbook::test
