#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "workbook/Sheet.h"

// The fields of a binary record (a compound file's header and directory
// entries, BIFF records, ZIP headers), read in the order the record lays them
// out: where a field lies is said once, by the read that takes it. Every read
// is checked against the end of the bytes.
namespace vexo::workbook {

class ByteCursor {
 public:
  // A read that would run past the end of `bytes` reads nothing and throws
  // WorkbookError(cutOff). Both must outlive the cursor.
  ByteCursor(std::string_view bytes, std::string_view cutOff) : bytes_(bytes), cutOff_(cutOff) {}

  size_t Position() const { return at_; }
  size_t Left() const { return bytes_.size() - at_; }
  bool AtEnd() const { return at_ == bytes_.size(); }

  // Little-endian unsigned integers.
  uint8_t U8() { return static_cast<uint8_t>(Bytes(1)[0]); }
  uint16_t U16() { return static_cast<uint16_t>(LittleEndian(Bytes(2))); }
  uint32_t U32() { return static_cast<uint32_t>(LittleEndian(Bytes(4))); }
  uint64_t U64() { return LittleEndian(Bytes(8)); }

  // The next `count` bytes, as they are.
  std::string_view Bytes(size_t count) {
    if (count > Left()) CutOff();
    const std::string_view bytes = bytes_.substr(at_, count);
    at_ += count;
    return bytes;
  }

  // The next `count` bytes as a cursor of their own, whose reads may not run
  // past them (a record within a stream, a header of a known size).
  ByteCursor Take(size_t count) { return ByteCursor(Bytes(count), cutOff_); }

  void Skip(uint64_t count) {
    if (count > Left()) CutOff();
    at_ += static_cast<size_t>(count);
  }

 private:
  static uint64_t LittleEndian(std::string_view bytes) {
    uint64_t value = 0;
    for (size_t i = bytes.size(); i-- > 0;) value = value << 8 | static_cast<uint8_t>(bytes[i]);
    return value;
  }

  [[noreturn]] void CutOff() const { throw WorkbookError(std::string(cutOff_)); }

  std::string_view bytes_;
  std::string_view cutOff_;
  size_t at_ = 0;
};

}  // namespace vexo::workbook
