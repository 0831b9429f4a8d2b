#pragma once

#include <string>
#include <string_view>

namespace vexo::builder {

enum class InputEncoding { Utf8, Windows1252 };

struct DecodedInput {
  std::u32string text;
  InputEncoding encoding = InputEncoding::Utf8;
};

// Text that is valid UTF-8 is read as UTF-8 (a leading byte order mark is
// dropped); anything else as Windows-1252, the code page of older exports.
DecodedInput DecodeInput(std::string_view bytes);

}  // namespace vexo::builder
