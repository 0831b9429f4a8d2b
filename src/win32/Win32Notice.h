#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace vexo {

// A one-line notice at the bottom right of the screen that never takes the
// focus: a topmost tool window shown without activation, gone after a few seconds.
class Win32Notice {
 public:
  explicit Win32Notice(HINSTANCE instance = nullptr);
  ~Win32Notice();
  Win32Notice(const Win32Notice&) = delete;
  Win32Notice& operator=(const Win32Notice&) = delete;

  void Show(const std::wstring& text);
  HWND Window() const { return window_; }
  const std::wstring& Text() const { return text_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Create();
  HINSTANCE instance_;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  std::wstring text_;
};

}  // namespace vexo
