#pragma once

#include <cstdint>
#include <string_view>

// Layout of the postcode list file, shared by the reader, the builder and the checker.
// Positions are counted from 1; multi-byte integers are little-endian.
namespace vexo::format {

inline constexpr int kFirstPostcode = 1000;
inline constexpr int kLastPostcode = 9999;
// Key table: one byte per postcode N at position N - 999 (positions 1 to 9000).
inline constexpr int32_t kKeyTableSize = kLastPostcode - kFirstPostcode + 1;
// A key byte of 32 marks a postcode that does not exist.
inline constexpr uint8_t kNoSuchPostcode = 32;
// Section table: a signed 32-bit offset per key k at position 9001 + 4 * (k - 65).
inline constexpr int32_t kSectionTablePos = kKeyTableSize + 1;
inline constexpr int kFirstSectionKey = 65;  // 'A'
inline constexpr int kLastLetterKey = 90;    // 'Z'
// Only the first 48 characters of a record are ever shown or compared.
inline constexpr int kBlockSize = 48;
inline constexpr int kMaxRecordLength = 255;

// The list that ships with the program (a small sample) carries this mark right
// after its section table, before the first section, where no search reads; the
// window then says that it runs on a sample. Records are the same as in any list.
inline constexpr std::string_view kSampleMark = "VEXO-VOORBEELDLIJST";

constexpr int32_t KeyTablePos(int postcode) { return postcode - (kFirstPostcode - 1); }
constexpr int64_t SectionTablePos(int key) {
  return int64_t{key - kFirstSectionKey} * 4 + kSectionTablePos;
}

}  // namespace vexo::format
