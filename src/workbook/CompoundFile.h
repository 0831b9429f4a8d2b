#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The streams of an OLE compound file ([MS-CFB]), the container of an Excel
// 97-2003 workbook: enough to find a stream of the root storage by its name and
// read it whole, with 512- or 4096-byte sectors. Every chain, count and size
// that the file states is checked against the file itself, so reading takes
// time and memory linear in its size whatever it claims.
namespace vexo::workbook {

class CompoundFile {
 public:
  // Reads the header, the FAT (through the DIFAT) and the directory. Throws
  // WorkbookError when `bytes` is no compound file or one of these is broken.
  // `bytes` must outlive the object.
  explicit CompoundFile(std::string_view bytes);

  // Whether `bytes` start with a compound file's signature.
  static bool Recognises(std::string_view bytes) { return bytes.starts_with(kSignature); }

  // Whether the root storage holds a stream called `name` (ASCII, compared
  // without regard to case as the format does).
  bool HasStream(std::string_view name) const { return FindInRoot(name).has_value(); }

  // That stream, or nothing when there is none. Throws WorkbookError when its
  // sectors are broken.
  std::optional<std::string> ReadStream(std::string_view name) const;

 private:
  static constexpr std::string_view kSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

  struct Header;
  struct Entry;

  Entry EntryAt(size_t index) const;
  std::optional<size_t> FindInRoot(std::string_view name) const;
  std::string_view FileSectors() const;
  std::string_view WholeSector(uint32_t sector, const std::string& what) const;
  std::string ReadSectors(uint32_t first, uint64_t size, const std::string& what) const;
  std::string ReadWholeChain(uint32_t first, const std::string& what) const;
  std::string ReadMiniSectors(uint32_t first, uint64_t size, const std::string& what) const;

  std::string_view bytes_;
  size_t sectorSize_ = 0;
  size_t sectorCount_ = 0;  // sectors that start inside the file
  bool wideSizes_ = false;  // 4096-byte-sector files give stream sizes in 64 bits
  uint32_t firstMiniFatSector_ = 0;
  std::vector<uint32_t> fat_;
  std::string directory_;
};

}  // namespace vexo::workbook
