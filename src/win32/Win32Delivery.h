#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "keystrokes/DeliveryTimer.h"
#include "keystrokes/HandOver.h"
#include "keystrokes/Keystrokes.h"
#include "win32/Win32Notice.h"

namespace vexo {

class Win32WindowOps;

// The delivery's clock (steady_clock) and its timer on this thread's message
// loop: WM_TIMER of a message-only window, made at the first Start.
class Win32DeliveryTimer : public DeliveryTimer {
 public:
  explicit Win32DeliveryTimer(HINSTANCE instance = nullptr);
  ~Win32DeliveryTimer() override;
  Win32DeliveryTimer(const Win32DeliveryTimer&) = delete;
  Win32DeliveryTimer& operator=(const Win32DeliveryTimer&) = delete;

  std::chrono::milliseconds Now() const override;
  void Start(std::chrono::milliseconds interval, std::function<void()> tick) override;
  void Stop() override;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  HINSTANCE instance_;
  HWND window_ = nullptr;
  bool running_ = false;
  std::function<void()> tick_;
};

// The Windows clipboard (CF_UNICODETEXT, line ends as CR LF) and the notice.
// Another program may hold the clipboard open for a moment: it is tried again
// for a while, and if it stays taken the notice shows the text instead.
class Win32HandOver : public HandOver {
 public:
  // `owner` is the window the clipboard's text belongs to (ours).
  Win32HandOver(HWND owner, HINSTANCE instance = nullptr);

  void SetClipboard(const std::string& utf8) override;
  void ShowNotice(const std::string& utf8Line) override;

  const Win32Notice& Notice() const { return notice_; }

 private:
  HWND owner_;
  Win32Notice notice_;
  std::string notOnClipboard_;  // text the last SetClipboard could not place
};

// Puts `text` (UTF-16, CR LF line ends) on the clipboard, owned by `owner`;
// tries again for a while when another program holds it open.
bool PutOnClipboard(HWND owner, const std::wstring& text);

// The delivery of rows into the application used before Vexo's window.
std::unique_ptr<KeystrokeSender> MakeWin32Delivery(const Win32WindowOps& window,
                                                   HINSTANCE instance = nullptr);

}  // namespace vexo
