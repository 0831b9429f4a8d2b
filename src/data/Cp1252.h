#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Windows-1252, the code page of every record in the data file.
namespace vexo {

// The Unicode character of one Windows-1252 byte. The five bytes that the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of
// the same value, as Windows itself does.
char32_t DecodeCp1252(uint8_t byte);

// The Windows-1252 byte of a character, or nothing when the code page lacks it.
std::optional<uint8_t> EncodeCp1252(char32_t ch);

std::u32string DecodeCp1252(std::string_view bytes);

}  // namespace vexo
