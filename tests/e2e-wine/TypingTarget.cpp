// The application Vexo types into in the end-to-end tests: one window with a
// multi-line EDIT (so a Tab arrives as a character) that, like real
// applications, gives the edit the focus back whenever the window is
// activated, and writes the edit's text to a file (UTF-8) after every change.
//   TypingTarget.exe <output file>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

HWND edit = nullptr;
std::wstring outputPath;

void WriteText() {
  const int length = GetWindowTextLengthW(edit);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(edit, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), bytes, nullptr, nullptr);
  // Written whole to a side file and renamed, so a reader never sees half of it.
  const std::wstring partial = outputPath + L".part";
  FILE* file = _wfopen(partial.c_str(), L"wb");
  if (file == nullptr) return;
  fwrite(utf8.data(), 1, utf8.size(), file);
  fclose(file);
  MoveFileExW(partial.c_str(), outputPath.c_str(), MOVEFILE_REPLACE_EXISTING);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      MoveWindow(edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) SetFocus(edit);
      return 0;
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lParam) == edit && HIWORD(wParam) == EN_CHANGE) WriteText();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 2) return 2;
  outputPath = argv[1];
  LocalFree(argv);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"VexoTypingTarget";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowW(L"VexoTypingTarget", L"Typing target", WS_OVERLAPPEDWINDOW, 400, 300,
                              400, 200, nullptr, nullptr, instance, nullptr);
  edit = CreateWindowW(L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, 0, 0,
                       400, 200, window, nullptr, instance, nullptr);
  ShowWindow(window, show);
  SetFocus(edit);
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
