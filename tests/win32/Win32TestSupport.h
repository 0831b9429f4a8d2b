#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

namespace vexo::test {

// Dispatches this thread's messages until `done` holds or `timeout` passes;
// returns whether it held.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));
// Dispatches this thread's messages for a while (for input that arrives late).
void Pump(std::chrono::milliseconds duration = std::chrono::milliseconds(50));

// Keys and characters as the system delivers them to a control.
void PostChars(HWND target, const std::wstring& text);
void PostKey(HWND target, WORD key);
// Points in the client area of a list box: the middle of row `row`, and a
// point below the last row (the list must have room for one more).
POINT RowCentre(HWND list, int row);
POINT BelowTheRows(HWND list);
// The messages a double-click at `at` in `list` brings: down, up, the
// double-click message and up, of the given button.
enum class MouseButton { Left, Right, Middle };
void DoubleClickAt(HWND list, POINT at, MouseButton button = MouseButton::Left);
inline void DoubleClickRow(HWND list, int row, MouseButton button = MouseButton::Left) {
  DoubleClickAt(list, RowCentre(list, row), button);
}
// The same as real input (SendInput): the system makes the double-click
// message, if any, as it does for a user's clicks.
void DoubleClickAtWithInput(HWND list, POINT at, MouseButton button = MouseButton::Left);

// Closes the next message box of this thread with OK and keeps its text.
class MessageBoxCloser {
 public:
  MessageBoxCloser();
  ~MessageBoxCloser();
  const std::wstring& Text() const { return text_; }
  bool Seen() const { return seen_; }

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
  static MessageBoxCloser* active_;
  UINT_PTR timer_ = 0;
  std::wstring text_;
  bool seen_ = false;
};

}  // namespace vexo::test
