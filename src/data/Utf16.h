#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-16, the text of the Win32 API, against the characters (UTF-32) that the
// program works with. Portable: the Win32 code wraps it for wchar_t.
namespace vexo {

// Characters beyond 16 bits become a surrogate pair; values that are no
// character (surrogates, beyond U+10FFFF) become U+FFFD.
std::u16string ToUtf16(std::u32string_view text);

// A surrogate pair becomes one character; a surrogate without its other half
// becomes U+FFFD.
std::u32string FromUtf16(std::u16string_view units);

// Where character number `characters` (from 0) starts among the units; the
// end when the text holds fewer characters.
size_t Utf16Offset(std::u16string_view units, size_t characters);

// How many characters start before unit `offset` (a pair that `offset` cuts
// counts whole).
size_t CharactersBefore(std::u16string_view units, size_t offset);

}  // namespace vexo
