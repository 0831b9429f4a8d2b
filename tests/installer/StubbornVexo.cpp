// A program that looks like a running Vexo to the installer (a window of
// Vexo's class, from a file named Vexo.exe) but does not close when asked:
// the installer must give up rather than write over a program in use.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) return 0;  // asked to close: stays
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"VexoForm1";
  if (RegisterClassW(&windowClass) == 0) return 1;
  HWND window = CreateWindowW(L"VexoForm1", L"Koppige Vexo", WS_OVERLAPPEDWINDOW, 600, 100, 300,
                              200, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  ShowWindow(window, showCommand);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
