#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A ZIP archive of stored entries with correct CRCs, for fuzz_xlsx: mutated
// XML parts reach the workbook's XML readers instead of failing the archive's
// CRC check, which a fuzzer cannot keep right by chance.
namespace vexo::fuzz {

inline std::string StoredZip(
    const std::vector<std::pair<std::string_view, std::string_view>>& parts) {
  std::string zip;
  const auto put16 = [&](uint32_t value) {
    zip += static_cast<char>(value & 0xFF);
    zip += static_cast<char>((value >> 8) & 0xFF);
  };
  const auto put32 = [&](uint32_t value) {
    put16(value & 0xFFFF);
    put16(value >> 16);
  };
  std::vector<uint32_t> offsets, crcs;
  for (const auto& [name, content] : parts) {
    offsets.push_back(static_cast<uint32_t>(zip.size()));
    crcs.push_back(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(content.data()),
                                               static_cast<uInt>(content.size()))));
    put32(0x04034b50);
    put16(10), put16(0), put16(0), put32(0);  // version, flags, stored, time and date
    put32(crcs.back()), put32(static_cast<uint32_t>(content.size()));
    put32(static_cast<uint32_t>(content.size()));
    put16(static_cast<uint32_t>(name.size())), put16(0);
    zip += name;
    zip += content;
  }
  const auto directory = static_cast<uint32_t>(zip.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    const auto& [name, content] = parts[i];
    put32(0x02014b50);
    put16(10), put16(10), put16(0), put16(0), put32(0);
    put32(crcs[i]), put32(static_cast<uint32_t>(content.size()));
    put32(static_cast<uint32_t>(content.size()));
    put16(static_cast<uint32_t>(name.size())), put16(0), put16(0), put16(0), put16(0), put32(0);
    put32(offsets[i]);
    zip += name;
  }
  const auto directorySize = static_cast<uint32_t>(zip.size()) - directory;
  put32(0x06054b50);
  put16(0), put16(0), put16(static_cast<uint32_t>(parts.size()));
  put16(static_cast<uint32_t>(parts.size()));
  put32(directorySize), put32(directory), put16(0);
  return zip;
}

}  // namespace vexo::fuzz
