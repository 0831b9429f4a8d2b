#include "win32/Win32Notice.h"

#include <oleacc.h>

#include "data/Win32Text.h"
#include "win32/Win32Accessible.h"
#include "window/Form1Design.h"

namespace vexo {
namespace {

constexpr wchar_t kNoticeClass[] = L"VexoNotice";
constexpr UINT_PTR kHideTimer = 1;

}  // namespace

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
                            ToWide(design::kProgramName).c_str(), WS_POPUP | WS_BORDER, 0, 0, 0, 0,
                            nullptr, nullptr, instance_, this);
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
  SetTimer(window_, kHideTimer, static_cast<UINT>(design::kNoticeDuration.count()), nullptr);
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

}  // namespace vexo
