#pragma once

#include <optional>
#include <string>
#include <string_view>

// UTF-8 at the edges of the program (command line, terminal, CSV input).
namespace vexo {

std::string ToUtf8(std::u32string_view text);
// One character's UTF-8 at the end of `out`; a value that is no character (a
// surrogate, beyond U+10FFFF) as U+FFFD.
void AppendUtf8(char32_t ch, std::string& out);

// Strict decoding: nothing for malformed UTF-8, overlong forms or surrogates.
std::optional<std::u32string> FromUtf8(std::string_view bytes);

// The character at the front of non-empty `bytes`, strictly as FromUtf8 reads
// it, and in `used` how many bytes it took (1 for a byte that is no UTF-8).
std::optional<char32_t> DecodeUtf8Char(std::string_view bytes, size_t& used);

// Whether FromUtf8 would read `bytes`, without making the text.
bool IsUtf8(std::string_view bytes);

// Lenient decoding for text typed at a terminal: malformed bytes become U+FFFD.
std::u32string FromUtf8Lenient(std::string_view bytes);

}  // namespace vexo
