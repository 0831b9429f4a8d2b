#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text at the boundary to the wide Win32 API (Windows only): UTF-16 in
// wchar_t, converted by the portable rules of Utf8.h and Utf16.h. The program
// keeps text as UTF-8 or UTF-32 everywhere else.
namespace vexo {

// Empty for empty or invalid UTF-8.
std::wstring WidenUtf8(std::string_view utf8);
// A surrogate without its other half becomes U+FFFD.
std::string NarrowToUtf8(std::wstring_view wide);
inline std::string NarrowToUtf8(const wchar_t* wide, size_t count) {
  return NarrowToUtf8(std::wstring_view(wide, count));
}

// Characters (UTF-32) to and from the wide API, as ToUtf16 and FromUtf16.
std::wstring ToWide(std::u32string_view text);
std::u32string FromWide(std::wstring_view wide);

// The system's own words for a Win32 error code, without the final period.
std::string SystemErrorText(unsigned long error);

}  // namespace vexo
