#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The little-endian fields of a compound file and of its BIFF records. The
// caller has checked that the field lies inside `bytes`.
namespace vexo::workbook {

inline uint8_t ByteAt(std::string_view bytes, size_t offset) {
  return static_cast<uint8_t>(bytes[offset]);
}

inline uint16_t U16At(std::string_view bytes, size_t offset) {
  return static_cast<uint16_t>(ByteAt(bytes, offset) | ByteAt(bytes, offset + 1) << 8);
}

inline uint32_t U32At(std::string_view bytes, size_t offset) {
  return uint32_t{U16At(bytes, offset)} | uint32_t{U16At(bytes, offset + 2)} << 16;
}

inline uint64_t U64At(std::string_view bytes, size_t offset) {
  return uint64_t{U32At(bytes, offset)} | uint64_t{U32At(bytes, offset + 4)} << 32;
}

}  // namespace vexo::workbook
