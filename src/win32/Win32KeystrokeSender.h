#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "keystrokes/DeliveryDecision.h"
#include "keystrokes/Keystrokes.h"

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

// Types a chosen row into the application used before Vexo on Windows.
//
// It follows the foreground window (a WinEvent hook) and remembers the last
// one that is not a window of this process. Send() returns at once; a 5 ms
// thread timer then asks DecideDelivery whether to wait, type or give up, and
// types the characters as KEYEVENTF_UNICODE input and the Tab as VK_TAB, so
// that neither the keyboard layout nor Caps Lock changes what arrives. When it
// gives up, nothing is typed and the notice says why.
class Win32KeystrokeSender : public KeystrokeSender {
 public:
  explicit Win32KeystrokeSender(HINSTANCE instance = nullptr, DeliveryLimits limits = {});
  ~Win32KeystrokeSender() override;
  Win32KeystrokeSender(const Win32KeystrokeSender&) = delete;
  Win32KeystrokeSender& operator=(const Win32KeystrokeSender&) = delete;

  bool CanType() const override { return true; }
  void RememberPreviousApplication() override;
  void Send(const KeystrokeSequence& keys) override;

  // For tests: the window keys would go to, and the last reason given.
  HWND Target() const { return target_; }
  const std::wstring& LastNotice() const { return notice_.Text(); }
  bool Pending() const { return pending_.has_value(); }

 private:
  static void CALLBACK OnForeground(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG object,
                                    LONG child, DWORD thread, DWORD time);
  static void CALLBACK OnTimer(HWND hwnd, UINT message, UINT_PTR id, DWORD time);
  void Note(HWND foreground);
  void Check();
  bool Type(const KeystrokeSequence& keys);
  void StopTimer();

  static Win32KeystrokeSender* active_;  // the WinEvent and timer callbacks carry no context

  DeliveryLimits limits_;
  HWINEVENTHOOK hook_ = nullptr;
  UINT_PTR timer_ = 0;
  HWND target_ = nullptr;
  std::optional<KeystrokeSequence> pending_;
  std::chrono::steady_clock::time_point sentAt_;
  bool activationAsked_ = false;  // SetForegroundWindow once per row
  Win32Notice notice_;
};

// Whether `hwnd` (or the top-level window it belongs to) is one of this process.
bool IsOwnWindow(HWND hwnd);

// What the user holds down right now, read from the asynchronous key state.
HeldInput HeldInputNow();

// The input events that type `keys`: characters as UTF-16 units (a surrogate
// pair as two), the Tab as the VK_TAB key; each a press and a release.
std::vector<INPUT> InputsFor(const KeystrokeSequence& keys);

}  // namespace vexo
