#include "Win32TestSupport.h"

#include <algorithm>

namespace vexo::test {

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (true) {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

void Pump(std::chrono::milliseconds duration) {
  PumpUntil([] { return false; }, duration);
}

void PostChars(HWND target, const std::wstring& text) {
  for (wchar_t c : text) PostMessageW(target, WM_CHAR, static_cast<WPARAM>(c), 1);
  Pump(std::chrono::milliseconds(20));
}

void PostKey(HWND target, WORD key) {
  const auto scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
  PostMessageW(target, WM_KEYDOWN, key, 1 | scan);
  // The pump's TranslateMessage makes the WM_CHAR of keys that type one (Escape).
  PostMessageW(target, WM_KEYUP, key, 1 | scan | (LPARAM{1} << 30) | (LPARAM{1} << 31));
  Pump(std::chrono::milliseconds(20));
}

POINT RowCentre(HWND list, int row) {
  RECT rect{};
  SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

POINT BelowTheRows(HWND list) {
  const auto last = SendMessageW(list, LB_GETCOUNT, 0, 0) - 1;
  RECT row{};
  SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(std::max<LRESULT>(last, 0)),
               reinterpret_cast<LPARAM>(&row));
  RECT client{};
  GetClientRect(list, &client);
  return {(client.left + client.right) / 2, std::min(row.bottom + 10, client.bottom - 2)};
}

void DoubleClickAt(HWND list, POINT point, MouseButton button) {
  struct Messages {
    UINT down, up, doubleClick;
    WPARAM held;
  };
  const Messages messages =
      button == MouseButton::Left    ? Messages{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, MK_LBUTTON}
      : button == MouseButton::Right ? Messages{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, MK_RBUTTON}
                                     : Messages{WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, MK_MBUTTON};
  const LPARAM at = MAKELPARAM(point.x, point.y);
  PostMessageW(list, messages.down, messages.held, at);
  PostMessageW(list, messages.up, 0, at);
  PostMessageW(list, messages.doubleClick, messages.held, at);
  PostMessageW(list, messages.up, 0, at);
  Pump(std::chrono::milliseconds(20));
}

void DoubleClickAtWithInput(HWND list, POINT at, MouseButton button) {
  ClientToScreen(list, &at);
  const DWORD down = button == MouseButton::Left    ? MOUSEEVENTF_LEFTDOWN
                     : button == MouseButton::Right ? MOUSEEVENTF_RIGHTDOWN
                                                    : MOUSEEVENTF_MIDDLEDOWN;
  const DWORD up = button == MouseButton::Left    ? MOUSEEVENTF_LEFTUP
                   : button == MouseButton::Right ? MOUSEEVENTF_RIGHTUP
                                                  : MOUSEEVENTF_MIDDLEUP;
  // Absolute positions run from 0 to 65535 across the primary screen.
  const auto normalise = [](LONG pixel, int extent) {
    return static_cast<LONG>((static_cast<long long>(pixel) * 65535 + extent / 2) / std::max(extent - 1, 1));
  };
  INPUT inputs[5] = {};
  inputs[0].type = INPUT_MOUSE;
  inputs[0].mi.dx = normalise(at.x, GetSystemMetrics(SM_CXSCREEN));
  inputs[0].mi.dy = normalise(at.y, GetSystemMetrics(SM_CYSCREEN));
  inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  for (int i = 1; i < 5; ++i) {
    inputs[i].type = INPUT_MOUSE;
    inputs[i].mi.dwFlags = (i % 2 == 1) ? down : up;
  }
  SendInput(5, inputs, sizeof(INPUT));
  Pump(std::chrono::milliseconds(200));
}

MessageBoxCloser* MessageBoxCloser::active_ = nullptr;

MessageBoxCloser::MessageBoxCloser() {
  active_ = this;
  // A thread timer also runs inside the message box's own modal loop.
  timer_ = SetTimer(nullptr, 0, 20, &MessageBoxCloser::OnTimer);
}

MessageBoxCloser::~MessageBoxCloser() {
  KillTimer(nullptr, timer_);
  active_ = nullptr;
}

void CALLBACK MessageBoxCloser::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (active_ == nullptr || active_->seen_) return;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM) -> BOOL {
        wchar_t className[16] = {};
        GetClassNameW(hwnd, className, 16);
        if (std::wstring(className) != L"#32770" || !IsWindowVisible(hwnd)) return TRUE;
        // The message is the box's static text (control 0xFFFF).
        wchar_t text[256] = {};
        GetDlgItemTextW(hwnd, 0xFFFF, text, 256);
        active_->text_ = text;
        active_->seen_ = true;
        PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
        return FALSE;
      },
      0);
}

}  // namespace vexo::test
