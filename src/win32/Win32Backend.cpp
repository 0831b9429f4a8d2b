#include "win32/Win32Backend.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "text/Catalogue.h"
#include "win32/SystemFunction.h"
#include "win32/Win32Keyboard.h"

namespace vexo {
namespace {

// The longest wait for the target to read a character. A target that takes
// longer is busy, or its control never paints: the keys wait in its queue, in
// order, and typing goes on.
constexpr std::chrono::milliseconds kReadTimeout{300};
constexpr DWORD kReadPollMs = 1;

// DWMWA_CLOAKED: windows on another virtual desktop, or suspended store apps,
// are listed but not shown.
constexpr DWORD kDwmCloaked = 14;

bool IsMouseButton(int key) {
  switch (key) {
    case VK_LBUTTON:
    case VK_RBUTTON:
    case VK_MBUTTON:
    case VK_XBUTTON1:
    case VK_XBUTTON2:
      return true;
    default:
      return false;
  }
}

std::wstring ClassName(HWND hwnd) {
  wchar_t name[64] = {};
  const int length = GetClassNameW(hwnd, name, 64);
  return std::wstring(name, static_cast<size_t>(std::max(length, 0)));
}

// Loaded on first use: dwmapi is not needed to start Vexo.
bool IsCloaked(HWND hwnd) {
  using GetAttribute = HRESULT(WINAPI*)(HWND, DWORD, void*, DWORD);
  static const auto getAttribute =
      SystemFunction<GetAttribute>(L"dwmapi.dll", "DwmGetWindowAttribute");
  DWORD cloaked = 0;
  return getAttribute != nullptr &&
         SUCCEEDED(getAttribute(hwnd, kDwmCloaked, &cloaked, sizeof(cloaked))) && cloaked != 0;
}

// A window the user may have typed in: not ours, not the shell's.
bool IsOtherApplication(HWND root) {
  return root != nullptr && IsWindow(root) && !IsOwnWindow(root) && !IsShellWindow(root);
}

// The window that holds the keyboard focus in the foreground, with what its
// thread is doing; false when there is no foreground window.
bool ForegroundInfo(HWND& foreground, GUITHREADINFO& info) {
  foreground = GetForegroundWindow();
  if (foreground == nullptr) return false;
  info = GUITHREADINFO{};
  info.cbSize = sizeof(info);
  return GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info) != FALSE;
}

// Waits until the target has read every key sent to it so far, so that a
// window it opens on reading one (a dialog) has taken the focus before the
// delivery checks the target again. A window paints only once it has read all
// its input and posted messages (the WM_CHAR that TranslateMessage posts for a
// key among them): a spot of the focused control is marked for painting, and
// the wait lasts until the mark is gone. The mark is looked at every
// millisecond: a message sent to learn when the target next reads its queue
// comes before its input, and one after another of them held up its reading of
// the keys. Messages sent to our windows meanwhile are
// answered. False when the target did not paint in time.
bool WaitUntilRead(HWND reader) {
  const RECT spot{0, 0, 1, 1};
  if (!InvalidateRect(reader, &spot, FALSE)) return true;
  const auto end = std::chrono::steady_clock::now() + kReadTimeout;
  while (GetUpdateRect(reader, nullptr, FALSE)) {
    if (std::chrono::steady_clock::now() >= end) return false;
    MsgWaitForMultipleObjectsEx(0, nullptr, kReadPollMs, QS_SENDMESSAGE, 0);
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  return true;
}

}  // namespace

bool IsOwnWindow(HWND hwnd) {
  if (hwnd == nullptr) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  return process == GetCurrentProcessId();
}

bool IsShellWindow(HWND hwnd) {
  if (hwnd == GetDesktopWindow() || hwnd == GetShellWindow()) return true;
  static constexpr std::wstring_view kShellClasses[] = {
      L"Shell_TrayWnd",               // the taskbar
      L"Shell_SecondaryTrayWnd",      // the taskbar on another screen
      L"Progman",                     // the desktop
      L"WorkerW",                     // the desktop behind its wallpaper
      L"DV2ControlHost",              // the Start menu (Windows 7)
      L"Windows.UI.Core.CoreWindow",  // the Start menu and search (Windows 10 and 11)
  };
  const std::wstring name = ClassName(hwnd);
  return std::find(std::begin(kShellClasses), std::end(kShellClasses), name) !=
         std::end(kShellClasses);
}

HWND FrontWindowOfAnotherProgram() {
  constexpr LONG kNotWorkedIn = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  for (HWND hwnd = GetTopWindow(nullptr); hwnd != nullptr; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
    if (!IsWindowVisible(hwnd) || IsIconic(hwnd) || !IsOtherApplication(hwnd)) continue;
    if (GetWindow(hwnd, GW_OWNER) != nullptr) continue;
    if ((GetWindowLongW(hwnd, GWL_EXSTYLE) & kNotWorkedIn) != 0) continue;
    if (IsCloaked(hwnd)) continue;
    return hwnd;
  }
  return nullptr;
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

std::optional<DWORD> IntegrityLevelOf(HANDLE process) {
  HANDLE token = nullptr;
  if (process == nullptr || !OpenProcessToken(process, TOKEN_QUERY, &token)) return std::nullopt;
  // The label holds a SID whose last sub-authority is the level; 64 bytes
  // hold the structure and any SID of one sub-authority.
  alignas(TOKEN_MANDATORY_LABEL) unsigned char buffer[64];
  DWORD size = 0;
  const bool read = GetTokenInformation(token, TokenIntegrityLevel, buffer, sizeof(buffer), &size);
  CloseHandle(token);
  if (!read) return std::nullopt;
  const PSID sid = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer)->Label.Sid;
  if (sid == nullptr || !IsValidSid(sid) || *GetSidSubAuthorityCount(sid) == 0) return std::nullopt;
  return *GetSidSubAuthority(sid, *GetSidSubAuthorityCount(sid) - 1u);
}

std::optional<DWORD> IntegrityLevelOfProcess(DWORD processId) {
  // The limited right is granted across integrity levels, to the same account.
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (process == nullptr) return std::nullopt;
  const std::optional<DWORD> level = IntegrityLevelOf(process);
  CloseHandle(process);
  return level;
}

KeyAccess KeyAccessFor(std::optional<DWORD> ours, std::optional<DWORD> theirs) {
  if (!ours || !theirs) return KeyAccess::Unknown;
  return *theirs > *ours ? KeyAccess::Refused : KeyAccess::Allowed;
}

std::vector<INPUT> KeysLeftDown(const std::vector<INPUT>& inputs, size_t sent) {
  std::vector<INPUT> down;
  const auto sameKey = [](const INPUT& a, const INPUT& b) {
    return a.ki.wVk == b.ki.wVk && a.ki.wScan == b.ki.wScan &&
           (a.ki.dwFlags & KEYEVENTF_UNICODE) == (b.ki.dwFlags & KEYEVENTF_UNICODE);
  };
  for (size_t i = 0; i < sent && i < inputs.size(); ++i) {
    const INPUT& input = inputs[i];
    if ((input.ki.dwFlags & KEYEVENTF_KEYUP) == 0) {
      down.push_back(input);
      continue;
    }
    for (auto key = down.rbegin(); key != down.rend(); ++key) {
      if (!sameKey(*key, input)) continue;
      down.erase(std::next(key).base());
      break;
    }
  }
  return down;
}

// --- Backend -----------------------------------------------------------------

Win32Backend::Win32Backend(std::function<HWND()> lostActivation)
    : lostActivation_(std::move(lostActivation)) {}

DeliveryTarget Win32Backend::AsTarget(HWND window) {
  return static_cast<DeliveryTarget>(reinterpret_cast<uintptr_t>(window));
}

HWND Win32Backend::AsWindow(DeliveryTarget target) {
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(target));
}

void Win32Backend::NoteOurWindowActivated() {
  target_ = TargetAfterActivation();
  // The target's keyboard, described now rather than when every millisecond
  // counts.
  if (target_ != nullptr) KnowLayout(KeyboardLayoutOf(target_));
}

HWND Win32Backend::TargetAfterActivation() const {
  const HWND from = lostActivation_();
  if (from != nullptr && IsOwnWindow(from)) {
    // Back from a window of ours (a message box): the user has not been
    // anywhere else.
    if (target_ != nullptr && IsWindow(target_)) return target_;
  } else if (from != nullptr) {
    const HWND root = GetAncestor(from, GA_ROOT);
    if (IsOtherApplication(root)) return root;
  }
  // The system did not say where the user came from, or it was the shell:
  // the window a switch leaves right below ours. Walked from the front, ours
  // skipped, it is found also where ours is not in front yet (Wine brings it
  // there after the activation).
  return FrontWindowOfAnotherProgram();
}

void Win32Backend::KnowLayout(HKL layout) {
  if (layout == layout_ && !keyboard_.keys.empty()) return;
  keyboard_ = DescribeKeyboard(layout);
  layout_ = layout;
}

DeliveryTarget Win32Backend::ChooseTarget() {
  return AsTarget(target_);
}

bool Win32Backend::TargetReady(DeliveryTarget target) {
  const HWND window = AsWindow(target);
  HWND foreground = nullptr;
  GUITHREADINFO info{};
  focus_ = nullptr;
  if (window == nullptr || !IsWindow(window) || !ForegroundInfo(foreground, info)) return false;
  if (GetAncestor(foreground, GA_ROOT) != window) return false;
  // Keys go to the focus; with a menu open or the frame being dragged, they
  // would go to the menu or the drag.
  constexpr DWORD kBusy = GUI_INMENUMODE | GUI_INMOVESIZE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE;
  const bool ready = info.hwndFocus != nullptr && GetAncestor(info.hwndFocus, GA_ROOT) == window &&
                     (info.flags & kBusy) == 0;
  focus_ = ready ? info.hwndFocus : nullptr;
  return ready;
}

HeldInput Win32Backend::Held() {
  return HeldInputNow();
}

KeyAccess Win32Backend::KeyAccessTo(DeliveryTarget target) {
  const HWND window = AsWindow(target);
  DWORD processId = 0;
  if (window == nullptr || GetWindowThreadProcessId(window, &processId) == 0)
    return KeyAccess::Unknown;
  // Asked at every check of a row, before each character: a process keeps its
  // level for life, so each target process's is learnt once (the token query
  // is several system calls; under Wine it cost about 4 ms a character).
  if (processId == accessKnownFor_) return access_;
  // Ours does not change while we run.
  static const std::optional<DWORD> ours = IntegrityLevelOf(GetCurrentProcess());
  access_ = KeyAccessFor(ours, IntegrityLevelOfProcess(processId));
  accessKnownFor_ = processId;
  return access_;
}

// Windows hands the foreground back to the previous window when ours is
// minimised, but not always: at times the desktop or the taskbar gets it.
// Asked once, while the foreground is still ours, the shell's or nobody's: a
// window someone else brought to the front since is not ours to push away,
// and no trick forces the foreground lock.
bool Win32Backend::ActivateTarget(DeliveryTarget target) {
  const HWND window = AsWindow(target);
  if (window == nullptr || !IsWindow(window)) return false;
  const HWND foreground = GetForegroundWindow();
  const HWND front = foreground != nullptr ? GetAncestor(foreground, GA_ROOT) : nullptr;
  if (front != nullptr && !IsOwnWindow(front) && !IsShellWindow(front))
    return front == window;  // in front; its focus may follow
  return SetForegroundWindow(window) != FALSE;
}

StepResult Win32Backend::TypeStep(DeliveryTarget target, const Keystroke& piece, PieceMethod,
                                  PieceProgress& progress) {
  const size_t length = piece.Length();
  if (progress.typed >= length) return StepResult::Done();
  // The row began when nothing was held (the delivery waited for it); a
  // modifier pressed since would change what the next keys type, a held Ctrl
  // make one a shortcut. The modifiers only: under Wine each key asked is a
  // call to the server, and all 255 before every character made a row of 48
  // twice as slow.
  for (const int key : ModifierKeys())
    if ((GetAsyncKeyState(key) & 0x8000) != 0)
      return StepResult::Failed(KeyPressedWhileTypingReason());
  // The application's own layout, described once for as long as it stays.
  const HKL layout = KeyboardLayoutOf(AsWindow(target));
  KnowLayout(layout);
  // Caps Lock as the user left it when choosing the row in our window.
  const bool capsLock = (GetKeyState(VK_CAPITAL) & 0x0001) != 0;
  std::vector<INPUT> inputs =
      piece.IsTab()
          ? InputsForTab(layout)
          : InputsForCharacter(piece.Characters()[progress.typed], keyboard_, capsLock, layout);
  const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  if (sent != inputs.size()) {
    pressed_ = KeysLeftDown(inputs, sent);
    capsLockTurned_ = CapsLockTurned(inputs, sent);
    return StepResult::Failed(text::Text(text::Key::WindowsRefusedKeys));
  }
  ++progress.typed;
  // The delivery found the target ready just before this step. A control
  // that did not paint in time once is not waited for again: it may never.
  const HWND reader = focus_ != nullptr ? focus_ : AsWindow(target);
  if (reader != unpainted_ && !WaitUntilRead(reader)) unpainted_ = reader;
  return progress.typed == length ? StepResult::Done()
                                  : StepResult::Again(std::chrono::milliseconds(0));
}

void Win32Backend::Abandon() {
  // What a SendInput cut short left down: last pressed, first released, a
  // modifier after the key it was held for.
  for (auto key = pressed_.rbegin(); key != pressed_.rend(); ++key) {
    INPUT release = *key;
    release.ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(1, &release, sizeof(INPUT));
  }
  pressed_.clear();
  // Caps Lock as the user had it.
  if (capsLockTurned_) {
    std::vector<INPUT> toggle(2);
    for (INPUT& input : toggle) {
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = VK_CAPITAL;
      input.ki.wScan = static_cast<WORD>(MapVirtualKeyExW(VK_CAPITAL, MAPVK_VK_TO_VSC, layout_));
    }
    toggle[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, toggle.data(), sizeof(INPUT));
    capsLockTurned_ = false;
  }
}

}  // namespace vexo
