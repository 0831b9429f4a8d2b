#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The ZIP archive an .xlsx workbook is: its central directory, read and
// checked once, and its entries inflated one at a time.
namespace vexo::workbook {

// Throws WorkbookError, with a Dutch reason and without the file's name, for
// anything it cannot read: no archive, ZIP64, several disks, encryption,
// compression methods other than stored and deflate, entries outside the file
// or overlapping each other, a central directory that contradicts itself or a
// local header, data that does not inflate to the declared size and CRC, and
// a part beyond the inflation limits of data/InputLimits.h.
class ZipArchive {
 public:
  // `bytes` must outlive the archive. What Read inflates, all together, is
  // held to limits::InflatedBudget of the archive's size.
  explicit ZipArchive(std::string_view bytes);

  // Whether `bytes` start as an archive does, with an entry's local header.
  static bool Recognises(std::string_view bytes) { return bytes.starts_with(kLocalSignature); }

  // Entry names compare without regard to ASCII case, as package part names do.
  bool Contains(std::string_view name) const;

  // The entry's content, inflated and checked; nothing if there is no such entry.
  std::optional<std::string> Read(std::string_view name) const;

 private:
  static constexpr std::string_view kLocalSignature = "PK\x03\x04";

  struct Entry {
    std::string_view name;
    uint16_t method = 0;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t size = 0;
    uint32_t dataOffset = 0;  // after the local header
  };

  const Entry* Find(std::string_view name) const;
  void ReadCentralDirectory(uint32_t offset, uint32_t size, uint16_t count);
  void CheckLocalHeaders(size_t directoryOffset);
  std::string Inflate(const Entry& entry) const;

  std::string_view bytes_;
  std::vector<Entry> entries_;
  mutable size_t inflatable_;  // what Read may still inflate
};

}  // namespace vexo::workbook
