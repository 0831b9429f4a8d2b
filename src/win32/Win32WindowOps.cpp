#include "win32/Win32WindowOps.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <limits>
#include <string>
#include <utility>

#include "data/File.h"
#include "data/Utf16.h"
#include "data/VexoError.h"
#include "data/Win32Text.h"
#include "win32/SystemFunction.h"
#include "win32/Win32Accessible.h"
#include "window/Form1Design.h"
#include "window/KeyCodes.h"

namespace vexo {
namespace {

constexpr wchar_t kWindowClass[] = L"VexoForm1";
constexpr int kText1Id = 1;
constexpr int kList1Id = 2;
constexpr int kIconResource = 1;  // IDI of Vexo.rc
// The files of a drop, handed to the window's handler after the drag.
constexpr UINT kFilesDropped = WM_APP + 20;
// Tasks posted to the window's thread wait to be run.
constexpr UINT kTasksPosted = WM_APP + 21;

void AddListItems(HMENU menu, bool programListOffered) {
  // A menu shows the key after a Tab.
  const std::wstring load =
      ToWide(design::LoadListMenuItem()) + L"\t" + ToWide(design::LoadListShortcutLabel());
  AppendMenuW(menu, MF_STRING, Win32WindowOps::kLoadListCommand, load.c_str());
  AppendMenuW(menu, static_cast<UINT>(MF_STRING | (programListOffered ? MF_ENABLED : MF_GRAYED)),
              Win32WindowOps::kProgramListCommand, ToWide(design::ProgramListMenuItem()).c_str());
}

// The dialog's filters: each its label and its patterns, separated by ';',
// each ending in a NUL; the string's own terminator is the NUL that ends them.
std::wstring DialogFilters() {
  std::wstring filters;
  for (const design::FileFilter& filter : design::ListFileFilters()) {
    std::wstring patterns = ToWide(filter.patterns);
    std::replace(patterns.begin(), patterns.end(), L' ', L';');
    filters += ToWide(design::FilterLabel(filter)) + L'\0' + patterns + L'\0';
  }
  return filters;
}

std::wstring WindowText(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(std::max(length, 0)) + 1, L'\0');
  const int copied = GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(std::max(copied, 0)));
  return text;
}

int16_t ShiftMask() {
  return keys::ShiftOf(GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0,
                       GetKeyState(VK_MENU) < 0);
}

// The entry's text as UTF-16 units, for counting characters in it.
std::u16string Units(const std::wstring& text) {
  return std::u16string(text.begin(), text.end());
}

SIZE RectSize(const RECT& rect) {
  return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

Win32WindowOps::Win32WindowOps(HINSTANCE instance) {
  if (instance == nullptr) instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = &Win32WindowOps::WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);  // fails harmlessly when a second window registers it again

  // A sizable frame with a minimise button and no maximise button.
  constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                           WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  const std::wstring caption = ToWide(design::Caption());
  window_ = CreateWindowExW(0, kWindowClass, caption.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
  if (window_ == nullptr) throw VexoError(ErrorCause::OpenFailed, "cannot create the window");

  text1_ =
      CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", ToWide(design::Prompt()).c_str(),
                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0, 0, window_,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kText1Id)), instance, nullptr);
  // Unsorted: rows stay in file order. Whole rows only; the window logic reads
  // the height back.
  list1_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", nullptr,
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 0, 0, 0, 0,
                           window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kList1Id)),
                           instance, nullptr);
  // Subclassed the plain way: the common controls library is only loaded
  // when the tooltip is first needed, which keeps an idle Vexo small.
  for (HWND control : {text1_, list1_}) {
    SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    const auto original = SetWindowLongPtrW(control, GWLP_WNDPROC,
                                            reinterpret_cast<LONG_PTR>(&Win32WindowOps::ControlProc));
    (control == text1_ ? text1Proc_ : list1Proc_) = reinterpret_cast<WNDPROC>(original);
  }

  for (const std::u32string& row : design::InitialRows()) List1AddItem(row);
  UpdateFont();
  LayOut();

  // Windows utilities keep their own commands in the window's system menu
  // (Alt+Space, or a click on the icon).
  if (HMENU system = GetSystemMenu(window_, FALSE)) {
    AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
    AddListItems(system, false);
  }
  // Files dropped on the window or on either control. (DragAcceptFiles does
  // no more than set this style, and would import SHELL32 at every start.)
  for (HWND target : {window_, text1_, list1_})
    SetWindowLongPtrW(target, GWL_EXSTYLE, GetWindowLongPtrW(target, GWL_EXSTYLE) | WS_EX_ACCEPTFILES);

  // The client area has the designed size at this window's DPI.
  RECT outer{0, 0, Pixels(design::kClientWidth), Pixels(design::kClientHeight)};
  AdjustWindowRectExForDpi(&outer, kStyle, FALSE, 0, GetDpiForWindow(window_));
  const SIZE size = RectSize(outer);
  SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetFocus(text1_);
}

Win32WindowOps::~Win32WindowOps() {
  ended_ = true;  // no handler runs while the window goes
  events_ = nullptr;
  if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
  if (font_ != nullptr) DeleteObject(font_);
}

void Win32WindowOps::SetKeystrokeSender(std::unique_ptr<KeystrokeSender> sender) {
  sender_ = std::move(sender);
  // Giving Text1 the focus has already activated the window, before there
  // was a sender to tell.
  if (sender_ != nullptr && GetActiveWindow() == window_) sender_->NoteOurWindowActivated();
}

void Win32WindowOps::SetEvents(WindowEvents* events) {
  events_ = events;
}

void Win32WindowOps::Show(int showCommand) {
  // The window logic fits the list to the window while it is still hidden:
  // resizing the visible list would paint it twice before the user sees it.
  shown_ = true;
  ReportWindowChange();
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
  SetFocus(text1_);
  ReportWindowChange();  // shown minimised: the state has changed
}

bool Win32WindowOps::BringBack() {
  if (ended_) return false;
  SetWindowState(WindowState::Normal);  // restoring runs Form_Resize, which selects the entry
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  return true;
}

// --- Twips -----------------------------------------------------------------

double Win32WindowOps::TwipsPerPixel() const {
  return design::TwipsPerPixel(GetDpiForWindow(window_));
}

int Win32WindowOps::Pixels(double twips) const {
  return design::PixelsForTwips(twips, TwipsPerPixel());
}

// The controls sit where the design puts them, at the current DPI; the list's
// height is the window logic's, so it is kept.
void Win32WindowOps::LayOut() {
  const auto place = [this](HWND control, const design::TwipRect& rect, int height) {
    SetWindowPos(control, nullptr, Pixels(rect.left), Pixels(rect.top), Pixels(rect.width), height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  };
  place(text1_, design::kText1, Pixels(design::kText1.height));
  RECT list{};
  GetWindowRect(list1_, &list);
  const int listHeight = list.bottom > list.top ? static_cast<int>(list.bottom - list.top)
                                                : Pixels(design::kList1.height);
  place(list1_, design::kList1, listHeight);
}

// The font Windows gives dialogs and message boxes, at this window's DPI.
void Win32WindowOps::UpdateFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  HFONT font = nullptr;
  if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0,
                                 GetDpiForWindow(window_)) ||
      SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
    font = CreateFontIndirectW(&metrics.lfMessageFont);
  HFONT shown = font != nullptr ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  SendMessageW(text1_, WM_SETFONT, reinterpret_cast<WPARAM>(shown), TRUE);
  SendMessageW(list1_, WM_SETFONT, reinterpret_cast<WPARAM>(shown), TRUE);
  if (font_ != nullptr) DeleteObject(font_);
  font_ = font;
}

// The tooltip of the entry, made the first time the mouse is over it.
void Win32WindowOps::EnsureTooltip() {
  if (tooltip_ != nullptr || tooltipTried_) return;
  tooltipTried_ = true;
  // The manifest's common controls 6 all the same: the loader applies the
  // manifest's redirection before it searches System32.
  using InitFunction = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  const auto init = SystemFunction<InitFunction>(L"comctl32.dll", "InitCommonControlsEx");
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES};
  if (init == nullptr || !init(&controls)) return;
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE));
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_,
                             nullptr, instance, nullptr);
  if (tooltip_ == nullptr) return;
  std::wstring prompt = ToWide(design::Prompt());
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(text1_);
  tool.lpszText = prompt.data();
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  // The move that brought the mouse here starts the tooltip's timer too.
  MSG move{text1_, WM_MOUSEMOVE, 0, 0, 0, {}};
  GetCursorPos(&move.pt);
  SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
}

// --- Text1 -----------------------------------------------------------------

std::u32string Win32WindowOps::Text1Text() const {
  return FromWide(WindowText(text1_));
}

void Win32WindowOps::SetText1Text(const std::u32string& text) {
  const std::wstring wide = ToWide(text);
  if (wide == WindowText(text1_)) return;
  // The edit reports the change itself, or not, depending on the system; it
  // is reported here, once, before this returns.
  settingText_ = true;
  SetWindowTextW(text1_, wide.c_str());
  settingText_ = false;
  if (events_ != nullptr && !ended_) events_->Text1_Change();
}

void Win32WindowOps::SetText1SelStart(int32_t caret) {
  const auto at = Utf16Offset(Units(WindowText(text1_)), static_cast<size_t>(std::max(caret, 0)));
  SendMessageW(text1_, EM_SETSEL, at, static_cast<LPARAM>(at));
}

void Win32WindowOps::SetText1SelLength(int32_t length) {
  const std::u16string text = Units(WindowText(text1_));
  DWORD start = 0;
  SendMessageW(text1_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  const size_t wanted = CharactersBefore(text, start) + static_cast<size_t>(std::max(length, 0));
  SendMessageW(text1_, EM_SETSEL, start, static_cast<LPARAM>(Utf16Offset(text, wanted)));
}

void Win32WindowOps::FocusText1() {
  SetFocus(text1_);
}

// --- List1 -----------------------------------------------------------------

void Win32WindowOps::List1Clear() {
  SendMessageW(list1_, LB_RESETCONTENT, 0, 0);
}

void Win32WindowOps::List1AddItem(const std::u32string& row) {
  const std::wstring wide = ToWide(row);
  const LRESULT added = SendMessageW(list1_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  if (added == LB_ERR || added == LB_ERRSPACE)
    throw VexoError(ErrorCause::ListFull, "the list box takes no more rows");
}

int16_t Win32WindowOps::List1ListCount() const {
  const LRESULT count = SendMessageW(list1_, LB_GETCOUNT, 0, 0);
  return static_cast<int16_t>(std::clamp<LRESULT>(count, 0, std::numeric_limits<int16_t>::max()));
}

int16_t Win32WindowOps::List1ListIndex() const {
  const LRESULT index = SendMessageW(list1_, LB_GETCURSEL, 0, 0);
  if (index < 0 || index > std::numeric_limits<int16_t>::max()) return -1;
  return static_cast<int16_t>(index);
}

void Win32WindowOps::SetList1ListIndex(int16_t index) {
  if (index != -1 && (index < 0 || index >= List1ListCount()))
    throw VexoError(ErrorCause::InvalidIndex, "list index " + std::to_string(index) + " outside the list");
  SendMessageW(list1_, LB_SETCURSEL, static_cast<WPARAM>(static_cast<INT_PTR>(index)), 0);  // scrolls it into view
}

std::u32string Win32WindowOps::List1SelectedText() const {
  const LRESULT index = SendMessageW(list1_, LB_GETCURSEL, 0, 0);
  if (index < 0) return {};
  const LRESULT length = SendMessageW(list1_, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length <= 0) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT copied =
      SendMessageW(list1_, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(std::max<LRESULT>(copied, 0)));
  return FromWide(text);
}

double Win32WindowOps::List1Height() const {
  RECT rect{};
  GetWindowRect(list1_, &rect);
  return (rect.bottom - rect.top) * TwipsPerPixel();
}

void Win32WindowOps::SetList1Height(double twips) {
  RECT rect{};
  GetWindowRect(list1_, &rect);
  SetWindowPos(list1_, nullptr, 0, 0, rect.right - rect.left, std::max(0, Pixels(twips)),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- Form1 -----------------------------------------------------------------

// The outer size; while minimised, the size the window comes back with.
SIZE Win32WindowOps::OuterPixels() const {
  if (IsIconic(window_)) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    GetWindowPlacement(window_, &placement);
    return RectSize(placement.rcNormalPosition);
  }
  RECT rect{};
  GetWindowRect(window_, &rect);
  return RectSize(rect);
}

double Win32WindowOps::FormWidth() const {
  return OuterPixels().cx * TwipsPerPixel();
}
double Win32WindowOps::FormHeight() const {
  return OuterPixels().cy * TwipsPerPixel();
}

void Win32WindowOps::SetFormWidth(double twips) {
  const SIZE size = OuterPixels();
  SetWindowPos(window_, nullptr, 0, 0, std::max(0, Pixels(twips)), size.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ReportWindowChange();
}

void Win32WindowOps::SetFormHeight(double twips) {
  const SIZE size = OuterPixels();
  SetWindowPos(window_, nullptr, 0, 0, size.cx, std::max(0, Pixels(twips)),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ReportWindowChange();
}

WindowState Win32WindowOps::GetWindowState() const {
  return IsIconic(window_) ? WindowState::Minimized : WindowState::Normal;
}

void Win32WindowOps::SetWindowState(WindowState state) {
  if (state == GetWindowState()) return;
  // Minimising activates the window that was active before ours.
  ShowWindow(window_, state == WindowState::Minimized ? SW_MINIMIZE : SW_RESTORE);
  ReportWindowChange();
}

// Runs Form_Resize once per real change of the outer size or the state.
void Win32WindowOps::ReportWindowChange() {
  if (!shown_ || ended_ || events_ == nullptr) return;
  const Reported now{OuterPixels(), GetWindowState()};
  if (lastReported_ == now) return;
  lastReported_ = now;
  events_->Form_Resize();
}

// --- System ----------------------------------------------------------------

void Win32WindowOps::Beep() {
  ++beepCount_;
  MessageBeep(MB_OK);
}

void Win32WindowOps::MessageBox(const std::u32string& text) {
  ++messageBoxCount_;
  lastMessage_ = text;
  ::MessageBoxW(IsWindowVisible(window_) ? window_ : nullptr, ToWide(text).c_str(),
                ToWide(design::kProgramName).c_str(), MB_OK);
}

void Win32WindowOps::EndProgram() {
  // No handler runs after this; the message loop stops.
  ended_ = true;
  ShowWindow(window_, SW_HIDE);
  PostQuitMessage(0);
}

void Win32WindowOps::SendKeys(const KeystrokeSequence& keys) {
  if (sender_ != nullptr) sender_->Send(keys);
}

bool Win32WindowOps::AskYesNo(const std::u32string& text) {
  return ::MessageBoxW(IsWindowVisible(window_) ? window_ : nullptr, ToWide(text).c_str(),
                       ToWide(design::kProgramName).c_str(),
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

std::vector<std::string> Win32WindowOps::ChooseListFiles() {
  // The dialog's library is loaded when the user first asks for it, so an
  // idle Vexo stays as small as before.
  using OpenFunction = BOOL(WINAPI*)(OPENFILENAMEW*);
  const auto open = SystemFunction<OpenFunction>(L"comdlg32.dll", "GetOpenFileNameW");
  if (open == nullptr) return {};
  std::wstring names(32768, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = IsWindowVisible(window_) ? window_ : nullptr;
  const std::wstring filters = DialogFilters();
  const std::wstring title = ToWide(design::ListDialogTitle());
  dialog.lpstrFilter = filters.c_str();
  dialog.lpstrFile = names.data();
  dialog.nMaxFile = static_cast<DWORD>(names.size());
  dialog.lpstrTitle = title.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                 OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!open(&dialog)) return {};
  // One file: its path. Several: the folder, then each name, each ending in
  // a NUL, and one more NUL at the end.
  std::vector<std::wstring> parts;
  for (const wchar_t* part = names.c_str(); *part != L'\0'; part += wcslen(part) + 1)
    parts.emplace_back(part);
  std::vector<std::string> paths;
  if (parts.size() == 1) {
    paths.push_back(NarrowToUtf8(parts[0]));
  } else if (!parts.empty()) {
    const std::string folder = NarrowToUtf8(parts[0]);
    for (size_t i = 1; i < parts.size(); ++i)
      paths.push_back(PathIn(folder, NarrowToUtf8(parts[i])));
  }
  return paths;
}

void Win32WindowOps::SetProgramListOffered(bool offered) {
  programListOffered_ = offered;
  if (HMENU system = GetSystemMenu(window_, FALSE))
    EnableMenuItem(system, kProgramListCommand,
                   static_cast<UINT>(MF_BYCOMMAND | (offered ? MF_ENABLED : MF_GRAYED)));
}

void Win32WindowOps::PostToWindow(std::function<void()> task) {
  {
    const std::lock_guard<std::mutex> lock(postedLock_);
    posted_.push_back(std::move(task));
  }
  PostMessageW(window_, kTasksPosted, 0, 0);
}

bool Win32WindowOps::RunCommand(UINT command) {
  if (command != kLoadListCommand && command != kProgramListCommand) return false;
  if (ended_ || events_ == nullptr) return true;
  if (command == kLoadListCommand)
    events_->mnuLoadList_Click();
  else if (programListOffered_)
    events_->mnuProgramList_Click();
  return true;
}

// The list's context menu, at the mouse, or below the list's top-left corner
// when the keyboard (Shift+F10, the menu key) asked for it.
void Win32WindowOps::ShowListMenu(LPARAM at) {
  POINT where{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  if (at == -1) {
    RECT list{};
    GetWindowRect(list1_, &list);
    where = {list.left + 8, list.top + 8};
  }
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  AddListItems(menu, programListOffered_);
  const auto command = static_cast<UINT>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, where.x, where.y, 0, window_, nullptr));
  DestroyMenu(menu);
  RunCommand(command);
}

void Win32WindowOps::OnFilesDropped(HDROP drop) {
  // SHELL32 reads the drop; loaded on the first one, as a start needs none of it.
  using QueryFunction = UINT(WINAPI*)(HDROP, UINT, LPWSTR, UINT);
  using FinishFunction = void(WINAPI*)(HDROP);
  const auto query = SystemFunction<QueryFunction>(L"shell32.dll", "DragQueryFileW");
  const auto finish = SystemFunction<FinishFunction>(L"shell32.dll", "DragFinish");
  if (query == nullptr || finish == nullptr) return;
  std::vector<std::string> files;
  const UINT count = query(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = query(drop, i, nullptr, 0);
    std::wstring name(static_cast<size_t>(length) + 1, L'\0');
    const UINT copied = query(drop, i, name.data(), length + 1);
    if (copied > 0) files.push_back(NarrowToUtf8(name.data(), copied));
  }
  finish(drop);
  if (files.empty()) return;
  // The program the files came from waits until this message returns: the
  // load, which may ask a question, runs afterwards.
  droppedFiles_ = std::move(files);
  PostMessageW(window_, kFilesDropped, 0, 0);
}

int Win32WindowOps::RunMessageLoop() {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

// --- Messages ----------------------------------------------------------------

// Only a double-click on a row types it; one below the last row is none.
void Win32WindowOps::OnRowDoubleClicked() {
  // The list box has selected the row under the pointer by now.
  if (std::exchange(doubleClickedRow_, -1) >= 0) events_->List1_DblClick();
}

void Win32WindowOps::OnUserScroll() {
  if (events_ != nullptr && !ended_) events_->List1_Scroll();
}

LRESULT CALLBACK Win32WindowOps::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32WindowOps*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr || self->window_ != hwnd) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->HandleWindow(message, wParam, lParam);
}

LRESULT CALLBACK Win32WindowOps::ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<Win32WindowOps*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return self->HandleControl(hwnd, message, wParam, lParam);
}

LRESULT Win32WindowOps::CallControl(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(control == text1_ ? text1Proc_ : list1Proc_, control, message, wParam,
                         lParam);
}

// Key preview: the window's handlers see each typed character (WM_CHAR) and
// each released key (WM_KEYUP) before the control does.
bool Win32WindowOps::PreviewKey(UINT message, WPARAM& wParam) {
  if (ended_) return true;
  if (events_ == nullptr) return false;
  if (message == WM_KEYUP || message == WM_SYSKEYUP) {
    events_->Form_KeyUp(static_cast<int16_t>(wParam & 0xFF), ShiftMask());
    return ended_;
  }
  if (message != WM_CHAR) return false;
  // Tab moves between the two controls and is no typed character.
  if (wParam == L'\t') return true;
  // WM_CHAR carries one UTF-16 unit.
  if (!keys::HasKeyAscii(static_cast<char32_t>(wParam))) return false;
  int16_t KeyAscii = static_cast<int16_t>(wParam);
  events_->Form_KeyPress(KeyAscii);
  if (ended_ || KeyAscii <= 0) return true;  // the handler discarded the character
  wParam = static_cast<WPARAM>(KeyAscii);
  return false;
}

LRESULT Win32WindowOps::HandleControl(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_TAB) {
        SetFocus(control == text1_ ? list1_ : text1_);
        return 0;
      }
      break;
    case WM_CHAR:
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (PreviewKey(message, wParam)) return 0;
      break;
    case WM_MOUSEMOVE:
      if (control == text1_) EnsureTooltip();
      break;
    case WM_DROPFILES:
      OnFilesDropped(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_CONTEXTMENU:
      if (control == list1_) {
        ShowListMenu(lParam);
        return 0;
      }
      break;
    case WM_LBUTTONDBLCLK:
      // The list box reports the double-click (LBN_DBLCLK) while it handles
      // this message, wherever it was, even below the last row.
      if (control == list1_) {
        const LRESULT hit = SendMessageW(list1_, LB_ITEMFROMPOINT, 0, lParam);
        doubleClickedRow_ = HIWORD(hit) == 0 ? static_cast<int>(LOWORD(hit)) : -1;
      }
      break;
    case WM_GETOBJECT: {
      // What a screen reader says of the entry and the list; the prompt in the
      // entry is no name, and a list box has none of its own.
      const AccessibleText text =
          control == text1_ ? AccessibleText{ToWide(design::Text1AccessibleName()),
                                             ToWide(design::Text1AccessibleDescription())}
                            : AccessibleText{ToWide(design::List1AccessibleName()),
                                             ToWide(design::List1AccessibleDescription())};
      if (const auto answer = AnswerGetObject(control, wParam, lParam, text)) return *answer;
      break;
    }
    default:
      break;
  }
  // A scroll by the user: the scroll bar, the wheel or the list's own keys
  // (PageDown, End...) move the top row; the program's LB_SETCURSEL does not
  // pass through here.
  if (control == list1_ &&
      (message == WM_VSCROLL || message == WM_MOUSEWHEEL || message == WM_KEYDOWN)) {
    const LRESULT top = SendMessageW(list1_, LB_GETTOPINDEX, 0, 0);
    const LRESULT result = CallControl(control, message, wParam, lParam);
    if (SendMessageW(list1_, LB_GETTOPINDEX, 0, 0) != top) OnUserScroll();
    return result;
  }
  return CallControl(control, message, wParam, lParam);
}

LRESULT Win32WindowOps::HandleWindow(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const auto control = reinterpret_cast<HWND>(lParam);
      const UINT code = HIWORD(wParam);
      if (ended_ || events_ == nullptr) break;
      if (control == text1_ && code == EN_CHANGE && !settingText_) events_->Text1_Change();
      if (control == list1_ && code == LBN_DBLCLK) OnRowDoubleClicked();
      return 0;
    }
    case WM_SIZE:
      ReportWindowChange();
      return 0;
    case WM_GETMINMAXINFO: {
      // The limits hold while the user drags the frame: at most 4815 twips
      // wide, at least 2000 twips high, in whole pixels within them.
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      const double perPixel = TwipsPerPixel();
      info->ptMaxTrackSize.x = design::MaxOuterWidthPixels(perPixel);
      info->ptMinTrackSize.y = design::MinOuterHeightPixels(perPixel);
      info->ptMinTrackSize.x = std::min(info->ptMinTrackSize.x, info->ptMaxTrackSize.x);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) break;
      // The application the user comes from is where the next row goes.
      activatedFrom_ = reinterpret_cast<HWND>(lParam);
      if (sender_ != nullptr) sender_->NoteOurWindowActivated();
      if (!HIWORD(wParam)) {  // not minimised: the focus goes back to a control
        const HWND focus = GetFocus();
        if (focus != text1_ && focus != list1_) SetFocus(text1_);
      }
      return 0;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      UpdateFont();
      LayOut();
      return 0;
    }
    case WM_CHAR:
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // Keys reach the bare window only when no control has the focus.
      if (PreviewKey(message, wParam)) return 0;
      break;
    case WM_CLOSE:
      EndProgram();
      return 0;
    case WM_SYSCOMMAND:
      if (RunCommand(static_cast<UINT>(wParam & 0xFFF0))) return 0;
      break;
    case WM_DROPFILES:
      OnFilesDropped(reinterpret_cast<HDROP>(wParam));
      return 0;
    case kFilesDropped:
      if (!ended_ && events_ != nullptr && !droppedFiles_.empty())
        events_->Form_OLEDragDrop(std::exchange(droppedFiles_, {}));
      return 0;
    case kTasksPosted: {
      std::vector<std::function<void()>> tasks;
      {
        const std::lock_guard<std::mutex> lock(postedLock_);
        tasks.swap(posted_);
      }
      for (const auto& task : tasks) task();
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace vexo
