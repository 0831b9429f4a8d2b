#include "data/Win32Text.h"

#include <windows.h>

#include "data/Utf16.h"
#include "data/Utf8.h"

namespace vexo {

// wchar_t holds UTF-16 units on Windows; the copies keep the two types apart.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring ToWide(std::u32string_view text) {
  const std::u16string units = ToUtf16(text);
  return std::wstring(units.begin(), units.end());
}

std::u32string FromWide(std::wstring_view wide) {
  return FromUtf16(std::u16string(wide.begin(), wide.end()));
}

std::wstring WidenUtf8(std::string_view utf8) {
  const auto text = FromUtf8(utf8);
  return text ? ToWide(*text) : std::wstring();
}

std::string NarrowToUtf8(std::wstring_view wide) {
  return ToUtf8(FromWide(wide));
}

std::string SystemErrorText(unsigned long error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = length > 0 ? NarrowToUtf8(std::wstring_view(text, length)) : std::string();
  LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ' ||
                             reason.back() == '.'))
    reason.pop_back();
  if (reason.empty()) reason = "error " + std::to_string(error);
  return reason;
}

}  // namespace vexo
