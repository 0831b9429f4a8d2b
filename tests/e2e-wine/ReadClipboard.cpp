// Writes the clipboard's text (CF_UNICODETEXT) to a file in UTF-8, as another
// program would paste it; exits with 1 when the clipboard holds no text.
//   ReadClipboard.exe OUTPUT
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 2) return 2;
  const std::wstring outputPath = argv[1];
  LocalFree(argv);
  std::wstring text;
  bool found = false;
  if (OpenClipboard(nullptr)) {
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
        text = units;
        found = true;
        GlobalUnlock(data);
      }
    }
    CloseClipboard();
  }
  const int length = static_cast<int>(text.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), bytes, nullptr, nullptr);
  FILE* file = _wfopen(outputPath.c_str(), L"wb");
  if (file == nullptr) return 2;
  fwrite(utf8.data(), 1, utf8.size(), file);
  fclose(file);
  return found ? 0 : 1;
}
