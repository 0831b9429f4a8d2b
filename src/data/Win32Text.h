#pragma once

#include <string>

// UTF-8 <-> UTF-16 at the boundary to the wide Win32 API (Windows only). The
// program keeps text as UTF-8 everywhere else.
namespace vexo {

// Empty for empty or invalid UTF-8.
std::wstring WidenUtf8(const std::string& utf8);
std::string NarrowToUtf8(const wchar_t* wide, size_t count);
inline std::string NarrowToUtf8(const std::wstring& wide) { return NarrowToUtf8(wide.data(), wide.size()); }

// The system's own words for a Win32 error code, without the final period.
std::string SystemErrorText(unsigned long error);

}  // namespace vexo
