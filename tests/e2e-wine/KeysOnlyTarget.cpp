// An application that reads keys rather than characters, as a virtual
// machine's console or a remote-desktop client does: it never calls
// TranslateMessage, and makes the characters itself from each WM_KEYDOWN with
// ToUnicodeEx and its own keyboard layout, dead keys included. A Unicode
// packet (VK_PACKET) is no key of its layout: it gets nothing from one. It
// shows what it received and writes it to a file (UTF-8) after every change.
//   KeysOnlyTarget.exe OUTPUT [--title TITLE]
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::wstring received;
std::wstring outputPath;

void Write() {
  const int length = static_cast<int>(received.size());
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, received.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, received.data(), length, utf8.data(), bytes, nullptr, nullptr);
  // Written whole to a side file and renamed, so a reader never sees half of it.
  const std::wstring partial = outputPath + L".part";
  FILE* file = _wfopen(partial.c_str(), L"wb");
  if (file == nullptr) return;
  fwrite(utf8.data(), 1, utf8.size(), file);
  fclose(file);
  MoveFileExW(partial.c_str(), outputPath.c_str(), MOVEFILE_REPLACE_EXISTING);
}

void KeyDown(HWND window, WPARAM vk, LPARAM lParam) {
  if (vk == VK_PACKET) return;
  BYTE state[256] = {};
  GetKeyboardState(state);
  wchar_t units[8] = {};
  const UINT scan = (static_cast<UINT>(lParam) >> 16) & 0xFF;
  const int count =
      ToUnicodeEx(static_cast<UINT>(vk), scan, state, units, 8, 0, GetKeyboardLayout(0));
  // A dead key (negative) waits for the next key; control characters are
  // the application's commands, not text, the Tab apart.
  if (count <= 0) return;
  for (int i = 0; i < count; ++i)
    if (units[i] >= 0x20 || units[i] == L'\t') received += units[i];
  Write();
  InvalidateRect(window, nullptr, TRUE);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      KeyDown(window, wParam, lParam);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT inside;
      GetClientRect(window, &inside);
      std::wstring shown = received;
      for (wchar_t& c : shown)
        if (c == L'\t') c = L' ';
      DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &inside, DT_WORDBREAK);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 2) return 2;
  outputPath = argv[1];
  std::wstring title = L"Keys only";
  for (int i = 2; i + 1 < argc; ++i)
    if (std::wcscmp(argv[i], L"--title") == 0) title = argv[++i];
  LocalFree(argv);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = L"VexoKeysOnlyTarget";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowW(L"VexoKeysOnlyTarget", title.c_str(), WS_OVERLAPPEDWINDOW, 400, 300,
                              400, 200, nullptr, nullptr, instance, nullptr);
  ShowWindow(window, show);
  MSG message{};
  // No TranslateMessage: the keys are all it reads.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
