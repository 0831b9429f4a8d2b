#include "win32/Win32Delivery.h"

#include <cstring>
#include <utility>

#include "data/Win32Text.h"
#include "keystrokes/KeystrokeDelivery.h"
#include "text/Catalogue.h"
#include "win32/Win32Backend.h"
#include "win32/Win32WindowOps.h"

namespace vexo {
namespace {

constexpr wchar_t kTimerClass[] = L"VexoDeliveryTimer";
constexpr UINT_PTR kTimerId = 1;

// Another program holding the clipboard open does so for a moment (a
// clipboard manager copying it): about a quarter of a second of tries.
constexpr int kClipboardTries = 25;
constexpr DWORD kClipboardRetryMs = 10;

// Rows are joined with LF; Windows programs expect CR LF.
std::wstring WithCrLf(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (const wchar_t c : text) {
    if (c == L'\n') out += L'\r';
    out += c;
  }
  return out;
}

// The clipboard, open until the end of the scope.
class OpenClipboardScope {
 public:
  explicit OpenClipboardScope(HWND owner) {
    for (int attempt = 0; attempt < kClipboardTries && !open_; ++attempt) {
      if (attempt > 0) Sleep(kClipboardRetryMs);
      open_ = OpenClipboard(owner) != FALSE;
    }
  }
  ~OpenClipboardScope() {
    if (open_) CloseClipboard();
  }
  OpenClipboardScope(const OpenClipboardScope&) = delete;
  OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
  bool IsOpen() const { return open_; }

 private:
  bool open_ = false;
};

// Moveable global memory, freed unless the clipboard took it.
class GlobalText {
 public:
  explicit GlobalText(const std::wstring& text)
      : memory_(GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t))) {
    if (memory_ == nullptr) return;
    if (void* bytes = GlobalLock(memory_)) {
      std::memcpy(bytes, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
      GlobalUnlock(memory_);
    } else {
      GlobalFree(std::exchange(memory_, nullptr));
    }
  }
  ~GlobalText() {
    if (memory_ != nullptr) GlobalFree(memory_);
  }
  GlobalText(const GlobalText&) = delete;
  GlobalText& operator=(const GlobalText&) = delete;
  HGLOBAL Get() const { return memory_; }
  void HandedOver() { memory_ = nullptr; }

 private:
  HGLOBAL memory_;
};

}  // namespace

// --- Timer -------------------------------------------------------------------

Win32DeliveryTimer::Win32DeliveryTimer(HINSTANCE instance)
    : instance_(instance != nullptr ? instance : GetModuleHandleW(nullptr)) {}

Win32DeliveryTimer::~Win32DeliveryTimer() {
  if (window_ != nullptr) DestroyWindow(window_);
}

std::chrono::milliseconds Win32DeliveryTimer::Now() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

void Win32DeliveryTimer::Start(std::chrono::milliseconds interval, std::function<void()> tick) {
  if (window_ == nullptr) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &Win32DeliveryTimer::WindowProc;
    windowClass.hInstance = instance_;
    windowClass.lpszClassName = kTimerClass;
    RegisterClassExW(&windowClass);  // fails harmlessly for a second timer
    window_ = CreateWindowExW(0, kTimerClass, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              instance_, nullptr);
    if (window_ == nullptr) return;
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  tick_ = std::move(tick);
  running_ = true;
  // The same id again only changes the interval.
  SetTimer(window_, kTimerId, static_cast<UINT>(std::max<int64_t>(interval.count(), 1)), nullptr);
}

void Win32DeliveryTimer::Stop() {
  running_ = false;
  if (window_ != nullptr) KillTimer(window_, kTimerId);
}

LRESULT CALLBACK Win32DeliveryTimer::WindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
  if (message == WM_TIMER && wParam == kTimerId) {
    auto* self = reinterpret_cast<Win32DeliveryTimer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // A tick already queued when the timer stopped is dropped; the tick may
    // stop or restart the timer, so it runs from a copy.
    if (self != nullptr && self->running_) {
      const std::function<void()> tick = self->tick_;
      tick();
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// --- Clipboard and notice ----------------------------------------------------

bool PutOnClipboard(HWND owner, const std::wstring& text) {
  OpenClipboardScope clipboard(owner);
  if (!clipboard.IsOpen()) return false;
  GlobalText memory(WithCrLf(text));
  if (memory.Get() == nullptr || !EmptyClipboard()) return false;
  if (SetClipboardData(CF_UNICODETEXT, memory.Get()) == nullptr) return false;
  memory.HandedOver();
  return true;
}

Win32HandOver::Win32HandOver(HWND owner, HINSTANCE instance) : owner_(owner), notice_(instance) {}

void Win32HandOver::SetClipboard(const std::string& utf8) {
  notOnClipboard_.clear();
  if (!PutOnClipboard(owner_, WidenUtf8(utf8))) notOnClipboard_ = utf8;
}

void Win32HandOver::ShowNotice(const std::string& utf8Line) {
  std::string line = utf8Line;
  if (!notOnClipboard_.empty()) {
    // Nothing is lost: the notice shows what the clipboard should have held.
    std::string shown = notOnClipboard_;
    for (char& c : shown) {
      if (c == '\t' || c == '\n') c = ' ';
    }
    line += text::Format(text::Key::ClipboardHeldByAnother, {shown});
  }
  notice_.Show(WidenUtf8(line));
}

std::unique_ptr<KeystrokeSender> MakeWin32Delivery(const Win32WindowOps& window,
                                                   HINSTANCE instance) {
  auto backend = std::make_unique<Win32Backend>([&window] { return window.ActivatedFrom(); });
  return std::make_unique<KeystrokeDelivery>(
      std::move(backend), std::make_unique<Win32HandOver>(window.Window(), instance),
      std::make_unique<Win32DeliveryTimer>(instance));
}

}  // namespace vexo
