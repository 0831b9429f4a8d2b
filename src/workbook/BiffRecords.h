#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "workbook/ByteCursor.h"

// The records of a BIFF8 workbook stream ([MS-XLS]): each a 2-byte type, a
// 2-byte size and that many bytes of data, and the CONTINUE records that carry
// on a record too long for one.
namespace vexo::workbook {

struct BiffRecord {
  uint16_t type = 0;
  std::string_view data;
};

inline constexpr uint16_t kContinueRecord = 0x003C;

// The records from a position in the stream on, one after the other.
class BiffRecords {
 public:
  BiffRecords(std::string_view stream, size_t position);

  // The next record, or nothing at the end of the stream. Throws WorkbookError
  // when a record runs past the end.
  std::optional<BiffRecord> Next();

  // A record's data followed by that of the CONTINUE records right after it,
  // which this reads past.
  std::vector<std::string_view> WithContinues(const BiffRecord& record);

 private:
  ByteCursor stream_;
};

// Data in parts (a record and its CONTINUE records) read as one run of bytes,
// except where a string's characters go on into the next part: that part then
// starts with a byte that gives their width again. Every read that runs past
// the last part throws WorkbookError saying `cutOff`.
class ContinuedData {
 public:
  // `cutOff` must outlive the object.
  ContinuedData(std::vector<std::string_view> parts, std::string_view cutOff);

  bool AtEnd();
  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  void Skip(uint64_t count);

  // `count` UTF-16 units appended to `units`, each stored in one byte (the
  // low byte, "compressed") when `wide` is false, in two (little-endian) when
  // it is true.
  void Characters(size_t count, bool wide, std::u16string& units);

 private:
  [[noreturn]] void CutOff() const;
  void NextPart();

  std::vector<std::string_view> parts_;
  std::string_view cutOff_;
  size_t nextPart_ = 1;
  ByteCursor part_;  // the part being read
};

}  // namespace vexo::workbook
