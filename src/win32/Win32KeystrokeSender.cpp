#include "win32/Win32KeystrokeSender.h"

#include <oleacc.h>

#include <vector>

#include "win32/Win32Accessible.h"

namespace vexo {
namespace {

constexpr wchar_t kNoticeClass[] = L"VexoNotice";
constexpr UINT_PTR kHideTimer = 1;
constexpr UINT kHideAfterMs = 6000;
constexpr UINT kCheckEveryMs = 5;
constexpr std::chrono::milliseconds kActivateAfter{100};

bool IsMouseButton(int key) {
  switch (key) {
    case VK_LBUTTON: case VK_RBUTTON: case VK_MBUTTON: case VK_XBUTTON1: case VK_XBUTTON2:
      return true;
    default:
      return false;
  }
}

// A character that would type into the focused control of the target,
// converted here from the window logic's UTF-32.
void AddUnit(std::vector<INPUT>& inputs, wchar_t unit) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wScan = static_cast<WORD>(unit);
  input.ki.dwFlags = KEYEVENTF_UNICODE;
  inputs.push_back(input);
  input.ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
  inputs.push_back(input);
}

void AddKey(std::vector<INPUT>& inputs, WORD key) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  inputs.push_back(input);
  input.ki.dwFlags = KEYEVENTF_KEYUP;
  inputs.push_back(input);
}

}  // namespace

bool IsOwnWindow(HWND hwnd) {
  if (hwnd == nullptr) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  return process == GetCurrentProcessId();
}

HeldInput HeldInputNow() {
  HeldInput held = HeldInput::Nothing;
  for (int key = 1; key < 256; ++key) {
    if ((GetAsyncKeyState(key) & 0x8000) == 0) continue;
    if (!IsMouseButton(key)) return HeldInput::Keys;
    held = HeldInput::OnlyMouseButtons;
  }
  return held;
}

std::vector<INPUT> InputsFor(const KeystrokeSequence& keys) {
  std::vector<INPUT> inputs;
  for (const Keystroke& key : keys) {
    if (key.kind == Keystroke::Kind::Tab) {
      AddKey(inputs, VK_TAB);
      continue;
    }
    for (char32_t c : key.text) {
      if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
      if (c >= 0x10000) {
        AddUnit(inputs, static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
        AddUnit(inputs, static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
      } else {
        AddUnit(inputs, static_cast<wchar_t>(c));
      }
    }
  }
  return inputs;
}

// --- Notice ------------------------------------------------------------------

Win32Notice::Win32Notice(HINSTANCE instance)
    : instance_(instance != nullptr ? instance : GetModuleHandleW(nullptr)) {}

// Made when first needed: most sessions never show a notice, and a window
// less at start-up is time and memory saved.
void Win32Notice::Create() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = &Win32Notice::WindowProc;
  windowClass.hInstance = instance_;
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_INFOBK + 1);
  windowClass.lpszClassName = kNoticeClass;
  RegisterClassExW(&windowClass);
  window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kNoticeClass,
                            L"Vexo", WS_POPUP | WS_BORDER, 0, 0, 0, 0, nullptr, nullptr, instance_,
                            this);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
    font_ = CreateFontIndirectW(&metrics.lfStatusFont);
}

Win32Notice::~Win32Notice() {
  if (window_ != nullptr) DestroyWindow(window_);
  if (font_ != nullptr) DeleteObject(font_);
}

void Win32Notice::Show(const std::wstring& text) {
  text_ = text;
  if (window_ == nullptr) Create();
  if (window_ == nullptr) return;
  // Sized to the text, at the bottom right of the work area.
  HDC dc = GetDC(window_);
  HGDIOBJ old = SelectObject(dc, font_ != nullptr ? font_ : GetStockObject(DEFAULT_GUI_FONT));
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(window_, dc);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int width = extent.cx + 24;
  const int height = extent.cy + 16;
  SetWindowPos(window_, HWND_TOPMOST, work.right - width - 12, work.bottom - height - 12, width,
               height, SWP_NOACTIVATE);
  ShowWindow(window_, SW_SHOWNOACTIVATE);
  InvalidateRect(window_, nullptr, TRUE);
  SetTimer(window_, kHideTimer, kHideAfterMs, nullptr);
  // The notice takes no focus, so a screen reader would never come to it:
  // an alert is what it reads out as soon as it appears.
  NotifyWinEvent(EVENT_SYSTEM_ALERT, window_, OBJID_CLIENT, CHILDID_SELF);
}

LRESULT CALLBACK Win32Notice::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Notice*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (message) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_GETOBJECT:
      // An alert whose name is the line shown.
      if (self != nullptr) {
        if (const auto answer =
                AnswerGetObject(hwnd, wParam, lParam, {self->text_, {}, ROLE_SYSTEM_ALERT}))
          return *answer;
      }
      break;
    case WM_TIMER:
      if (wParam == kHideTimer) {
        KillTimer(hwnd, kHideTimer);
        ShowWindow(hwnd, SW_HIDE);
        return 0;
      }
      break;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(hwnd, &paint);
      if (self != nullptr) {
        RECT client{};
        GetClientRect(hwnd, &client);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        HGDIOBJ old = SelectObject(dc, self->font_ != nullptr ? self->font_ : GetStockObject(DEFAULT_GUI_FONT));
        DrawTextW(dc, self->text_.c_str(), static_cast<int>(self->text_.size()), &client,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
      }
      EndPaint(hwnd, &paint);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// --- Sender ------------------------------------------------------------------

Win32KeystrokeSender* Win32KeystrokeSender::active_ = nullptr;

Win32KeystrokeSender::Win32KeystrokeSender(HINSTANCE instance, DeliveryLimits limits)
    : limits_(limits), notice_(instance) {
  active_ = this;
  // The window active when we start is where a row goes if the user picks one
  // before switching anywhere else.
  Note(GetForegroundWindow());
  hook_ = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                          &Win32KeystrokeSender::OnForeground, 0, 0,
                          WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
}

Win32KeystrokeSender::~Win32KeystrokeSender() {
  StopTimer();
  if (hook_ != nullptr) UnhookWinEvent(hook_);
  if (active_ == this) active_ = nullptr;
}

void CALLBACK Win32KeystrokeSender::OnForeground(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object,
                                                 LONG, DWORD, DWORD) {
  if (active_ != nullptr && object == OBJID_WINDOW) active_->Note(hwnd);
}

// While a row waits, the target stays what it was: whatever the system
// activates after ours is minimised (the desktop, another program) must not
// receive a row meant for the window that has gone.
void Win32KeystrokeSender::Note(HWND foreground) {
  if (pending_ || foreground == nullptr || IsOwnWindow(foreground)) return;
  const HWND root = GetAncestor(foreground, GA_ROOT);
  if (root == GetDesktopWindow() || root == GetShellWindow()) return;
  target_ = root;
}

// Our window has become active: the foreground hook has already seen the
// window before it; without the hook, the window now behind ours is the best guess.
void Win32KeystrokeSender::RememberPreviousApplication() {
  if (hook_ != nullptr && target_ != nullptr) return;
  for (HWND hwnd = GetForegroundWindow(); hwnd != nullptr; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
    if (IsWindowVisible(hwnd) && !IsOwnWindow(hwnd) && GetWindow(hwnd, GW_OWNER) == nullptr &&
        (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) == 0) {
      target_ = hwnd;
      return;
    }
  }
}

void Win32KeystrokeSender::Send(const KeystrokeSequence& keys) {
  // A later row replaces one still waiting: the user chose again.
  pending_ = keys;
  sentAt_ = std::chrono::steady_clock::now();
  activationAsked_ = false;
  if (timer_ == 0) timer_ = SetTimer(nullptr, 0, kCheckEveryMs, &Win32KeystrokeSender::OnTimer);
}

void CALLBACK Win32KeystrokeSender::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (active_ != nullptr) active_->Check();
}

void Win32KeystrokeSender::StopTimer() {
  if (timer_ != 0) KillTimer(nullptr, timer_);
  timer_ = 0;
}

// Typing goes nowhere but the remembered window, and never into our own.
void Win32KeystrokeSender::Check() {
  if (!pending_) {
    StopTimer();
    return;
  }
  const HWND foreground = GetForegroundWindow();
  DeliveryCheck check;
  check.targetKnown = target_ != nullptr && IsWindow(target_);
  check.targetFocused = check.targetKnown && foreground != nullptr && !IsOwnWindow(foreground) &&
                        GetAncestor(foreground, GA_ROOT) == target_;
  check.held = HeldInputNow();
  check.waited = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - sentAt_);
  const DeliveryDecision decision = DecideDelivery(check, limits_);
  if (decision.action == DeliveryAction::Wait) {
    // Minimising normally hands the foreground back to the previous window at
    // once; when the system chose none, ask for it once, while we may.
    if (check.targetKnown && !check.targetFocused && !activationAsked_ &&
        check.waited >= kActivateAfter) {
      activationAsked_ = true;
      SetForegroundWindow(target_);
    }
    return;
  }
  StopTimer();
  const KeystrokeSequence keys = std::move(*pending_);
  pending_.reset();
  if (decision.action == DeliveryAction::GiveUp) {
    const std::string line = "Vexo heeft niets getypt: " + decision.why + ".";
    const int length = MultiByteToWideChar(CP_UTF8, 0, line.data(),
                                           static_cast<int>(line.size()), nullptr, 0);
    std::wstring reason(static_cast<size_t>(std::max(length, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, line.data(),
                        static_cast<int>(line.size()), reason.data(), length);
    notice_.Show(reason);
    return;
  }
  if (!Type(keys)) notice_.Show(L"Vexo kon de gekozen regel niet typen.");
}

namespace {

// Modifiers the user still holds when the wait for them ends (a Ctrl would
// turn the Tab into Ctrl+Tab) are let go for the typing and pressed again
// after it, so that what the user holds is as before.
void AroundHeldModifiers(std::vector<INPUT>& inputs) {
  static constexpr WORD kModifiers[] = {VK_LSHIFT,   VK_RSHIFT, VK_LCONTROL, VK_RCONTROL,
                                        VK_LMENU,    VK_RMENU,  VK_LWIN,     VK_RWIN};
  std::vector<INPUT> before;
  std::vector<INPUT> after;
  for (const WORD key : kModifiers) {
    if ((GetAsyncKeyState(key) & 0x8000) == 0) continue;
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    before.push_back(input);
    input.ki.dwFlags = 0;
    after.push_back(input);
  }
  inputs.insert(inputs.begin(), before.begin(), before.end());
  inputs.insert(inputs.end(), after.begin(), after.end());
}

}  // namespace

bool Win32KeystrokeSender::Type(const KeystrokeSequence& keys) {
  std::vector<INPUT> inputs = InputsFor(keys);
  if (inputs.empty()) return true;
  AroundHeldModifiers(inputs);
  const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  return sent == inputs.size();
}

}  // namespace vexo
