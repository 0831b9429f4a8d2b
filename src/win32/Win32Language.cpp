#include "win32/Win32Language.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include "data/Win32Text.h"

namespace vexo {

text::Language DisplayLanguage() {
  wchar_t forced[16] = {};
  const DWORD length = GetEnvironmentVariableW(L"VEXO_LANGUAGE", forced, 16);
  if (length > 0 && length < 16) {
    if (const auto language = text::LanguageNamed(NarrowToUtf8(forced, length))) return *language;
  }
  switch (PRIMARYLANGID(GetUserDefaultUILanguage())) {
    case LANG_FRENCH:
      return text::Language::French;
    case LANG_GERMAN:
      return text::Language::German;
    default:
      return text::Language::Dutch;
  }
}

}  // namespace vexo
