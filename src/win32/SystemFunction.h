#pragma once

#include <windows.h>

namespace vexo {

// A function of a Windows system DLL, found when first needed rather than
// imported, so that a start of Vexo does not load the DLL. Only the system's
// copy (System32) is loaded, never a DLL of that name beside Vexo.exe.
// Nothing when the DLL or the function is missing.
template <typename Function>
Function SystemFunction(const wchar_t* library, const char* name) {
  const HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace vexo
