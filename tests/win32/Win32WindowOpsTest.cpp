// The lookup window on Win32, driven with real window messages: the
// WindowOps contract on its own (Form1 on it: Win32Form1Test.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Win32TestSupport.h"
#include "data/VexoError.h"
#include "data/Win32Text.h"
#include "win32/Win32WindowOps.h"
// After windows.h, which the window's header brings.
#include <commctrl.h>
#include <shlobj.h>
#include "window/Form1Design.h"

namespace vexo::test {
namespace {

// Counts each event and can rewrite typed characters.
class CountingEvents : public WindowEvents {
 public:
  void Form_Resize() override { ++resize; }
  void Form_KeyPress(int16_t& KeyAscii) override {
    typed.push_back(KeyAscii);
    if (KeyAscii == 'x') KeyAscii = 0;
    if (KeyAscii == 'y') KeyAscii = 'Y';
  }
  void Form_KeyUp(int16_t KeyCode, int16_t Shift) override { keyUps.push_back({KeyCode, Shift}); }
  void Text1_Change() override { ++change; }
  void List1_DblClick() override { ++dblClick; }
  void List1_Scroll() override { ++scroll; }
  void Form_OLEDragDrop(const std::vector<std::string>& files) override { dropped.push_back(files); }
  void mnuLoadList_Click() override { ++loadList; }
  void mnuProgramList_Click() override { ++programList; }

  int resize = 0, change = 0, dblClick = 0, scroll = 0, loadList = 0, programList = 0;
  std::vector<std::vector<std::string>> dropped;
  std::vector<int16_t> typed;
  std::vector<std::pair<int16_t, int16_t>> keyUps;
};

class Win32WindowOpsTest : public ::testing::Test {
 protected:
  Win32WindowOpsTest() {
    window.SetEvents(&events);
    window.Show();
    Pump();
    events = CountingEvents{};
  }
  Win32WindowOps window;
  CountingEvents events;
};

TEST_F(Win32WindowOpsTest, StartsAsDesigned) {
  wchar_t caption[64] = {};
  GetWindowTextW(window.Window(), caption, 64);
  EXPECT_EQ(FromWide(caption), design::Caption());
  EXPECT_EQ(window.Text1Text(), design::Prompt());
  EXPECT_EQ(window.List1ListCount(), design::kInitialRowCount);
  EXPECT_EQ(window.List1ListIndex(), -1);
  const LONG_PTR style = GetWindowLongPtrW(window.Window(), GWL_STYLE);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_DOUBLE_EQ(window.TwipsPerPixel(), 15.0) << "Xvfb runs at 96 dpi";
  EXPECT_EQ(GetFocus(), window.Text1());
}

TEST_F(Win32WindowOpsTest, TheEntrysTooltipIsThePromptOnceTheMouseIsOverIt) {
  EXPECT_EQ(window.Tooltip(), nullptr) << "made on demand";
  SendMessageW(window.Text1(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  ASSERT_NE(window.Tooltip(), nullptr);
  wchar_t text[80] = {};
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = window.Window();
  tool.uId = reinterpret_cast<UINT_PTR>(window.Text1());
  tool.lpszText = text;
  SendMessageW(window.Tooltip(), TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(FromWide(text), design::Prompt());
}

TEST_F(Win32WindowOpsTest, SettingTheTextRunsTheChangeOnceAndOnlyOnChange) {
  window.SetText1Text(U"Liège 😀");
  EXPECT_EQ(events.change, 1);
  EXPECT_EQ(window.Text1Text(), U"Liège 😀") << "a character beyond 16 bits survives UTF-16";
  window.SetText1Text(U"Liège 😀");
  EXPECT_EQ(events.change, 1);
  Pump();
  EXPECT_EQ(events.change, 1) << "no late notification either";
}

TEST_F(Win32WindowOpsTest, SelectionCountsCharactersNotUtf16Units) {
  window.SetText1Text(U"😀abc");
  window.SetText1SelStart(1);
  window.SetText1SelLength(2);
  DWORD start = 0, end = 0;
  SendMessageW(window.Text1(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 2U);
  EXPECT_EQ(end, 4U);
  window.SetText1SelLength(1000);
  SendMessageW(window.Text1(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(end, 5U) << "a long selection stops at the end";
}

TEST_F(Win32WindowOpsTest, KeyPreviewRunsBeforeTheEntryAndCanChangeOrDropCharacters) {
  window.SetText1Text(U"");
  events = CountingEvents{};
  PostChars(window.Text1(), L"axyé");
  EXPECT_EQ(events.typed, (std::vector<int16_t>{'a', 'x', 'y', 0xE9}));
  EXPECT_EQ(window.Text1Text(), U"aYé");
  EXPECT_EQ(events.change, 3) << "one change per character that arrived";

  PostKey(window.Text1(), VK_DOWN);
  PostKey(window.List1(), VK_INSERT);
  ASSERT_EQ(events.keyUps.size(), 2U);
  EXPECT_EQ(events.keyUps[0].first, VK_DOWN);
  EXPECT_EQ(events.keyUps[1].first, VK_INSERT);
  EXPECT_EQ(events.keyUps[0].second, 0);
}

// Ctrl+O arrives as the character 15 (WM_CHAR), as every Windows program
// sees it: the window's key handler takes it.
TEST_F(Win32WindowOpsTest, CtrlOIsTheCharacterFifteen) {
  window.SetText1Text(U"Gent");
  events = CountingEvents{};
  PostChars(window.Text1(), L"\x0f");
  EXPECT_EQ(events.typed, (std::vector<int16_t>{15}));
}

// What a load's thread posts runs on the window's thread, in the order posted,
// once the message loop gets to it.
TEST_F(Win32WindowOpsTest, TasksPostedFromAnotherThreadRunOnTheWindowsThread) {
  std::vector<DWORD> ranOn;
  std::thread([&] {
    for (int task = 0; task < 3; ++task)
      window.PostToWindow([&] { ranOn.push_back(GetCurrentThreadId()); });
  }).join();
  EXPECT_TRUE(ranOn.empty()) << "not before the message loop runs";
  Pump();
  EXPECT_EQ(ranOn, std::vector<DWORD>(3, GetCurrentThreadId()));
}

// Files dropped on the window or a control go to the handler once the drop
// message has returned (the program they came from waits for it).
TEST_F(Win32WindowOpsTest, DroppedFilesGoToTheDropHandlerAfterTheDrop) {
  // Each name ends in a NUL, and the list in one more.
  static const wchar_t kNames[] = L"C:\\Users\\An\\zipcodes_num_nl.xls\0C:\\Liège\\fr.csv\0";
  const std::wstring names(kNames, std::size(kNames) - 1);
  for (HWND target : {window.Window(), window.Text1(), window.List1()}) {
    // What the shell hands over: a DROPFILES header, then the names.
    const size_t bytes = sizeof(DROPFILES) + (names.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GHND, bytes);
    ASSERT_NE(memory, nullptr);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.c_str(),
                (names.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    events = CountingEvents{};
    SendMessageW(target, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
    EXPECT_TRUE(events.dropped.empty()) << "not during the drop";
    Pump();
    ASSERT_EQ(events.dropped.size(), 1U);
    EXPECT_EQ(events.dropped[0],
              (std::vector<std::string>{"C:\\Users\\An\\zipcodes_num_nl.xls", "C:\\Liège\\fr.csv"}));
  }
}

// The window's system menu holds the commands about the list, as Windows
// utilities do; going back is offered only when there is a list to go back to.
TEST_F(Win32WindowOpsTest, TheSystemMenuLoadsListsAndGoesBack) {
  HMENU system = GetSystemMenu(window.Window(), FALSE);
  ASSERT_NE(system, nullptr);
  wchar_t text[100] = {};
  GetMenuStringW(system, Win32WindowOps::kLoadListCommand, text, 100, MF_BYCOMMAND);
  EXPECT_EQ(std::wstring(text), L"Postcodelijst &laden...\tCtrl+O");
  const auto grayed = [&] {
    return (GetMenuState(system, Win32WindowOps::kProgramListCommand, MF_BYCOMMAND) & MF_GRAYED) != 0;
  };
  EXPECT_TRUE(grayed());
  SendMessageW(window.Window(), WM_SYSCOMMAND, Win32WindowOps::kLoadListCommand, 0);
  SendMessageW(window.Window(), WM_SYSCOMMAND, Win32WindowOps::kProgramListCommand, 0);
  EXPECT_EQ(events.loadList, 1);
  EXPECT_EQ(events.programList, 0) << "not while it is not offered";
  window.SetProgramListOffered(true);
  EXPECT_FALSE(grayed());
  SendMessageW(window.Window(), WM_SYSCOMMAND, Win32WindowOps::kProgramListCommand, 0);
  EXPECT_EQ(events.programList, 1);
}

TEST_F(Win32WindowOpsTest, ListIndexAndSelectedText) {
  window.List1Clear();
  window.List1AddItem(U"1000 Brussel");
  window.List1AddItem(U"4000 Liège");
  EXPECT_EQ(window.List1ListCount(), 2);
  window.SetList1ListIndex(1);
  EXPECT_EQ(window.List1ListIndex(), 1);
  EXPECT_EQ(window.List1SelectedText(), U"4000 Liège");
  window.SetList1ListIndex(-1);
  EXPECT_EQ(window.List1ListIndex(), -1);
  EXPECT_EQ(window.List1SelectedText(), U"");
  for (int16_t bad : {int16_t{2}, int16_t{-2}}) EXPECT_THROW(window.SetList1ListIndex(bad), VexoError);
}

TEST_F(Win32WindowOpsTest, OnlyTheUsersScrollingIsAScroll) {
  window.List1Clear();
  for (int i = 0; i < 100; ++i) window.List1AddItem(U"row " + std::u32string(1, static_cast<char32_t>(U'0' + static_cast<char32_t>(i % 10))));
  window.SetList1ListIndex(90);  // the program scrolls it into view
  window.SetList1ListIndex(0);
  EXPECT_EQ(events.scroll, 0);
  SendMessageW(window.List1(), WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(events.scroll, 1);
  SendMessageW(window.List1(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);  // back up
  EXPECT_EQ(events.scroll, 2);
  SendMessageW(window.List1(), WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(events.scroll, 3);
  SendMessageW(window.List1(), WM_VSCROLL, SB_LINEUP, 0);  // already at the top
  EXPECT_EQ(events.scroll, 3) << "no movement, no scroll";
  // The first PageDown takes the selection to the bottom of the page, the
  // second scrolls.
  PostKey(window.List1(), VK_NEXT);
  PostKey(window.List1(), VK_NEXT);
  EXPECT_EQ(events.scroll, 4) << "PageDown in the list";
}

TEST_F(Win32WindowOpsTest, DoubleClickOnARow) {
  DoubleClickRow(window.List1(), 1);
  EXPECT_EQ(events.dblClick, 1);
  EXPECT_EQ(window.List1ListIndex(), 1);
}

// A right double-click (a context menu) or a middle one (a paste on some
// desktops) must not type a row into another program.
// A right click opens the list's context menu, which waits for the user: this
// closes whatever menu is open a moment later, and notes that one was.
class MenuCloser {
 public:
  MenuCloser() : timer_(SetTimer(nullptr, 0, 200, &Tick)) { sawMenu_ = false; }
  ~MenuCloser() { KillTimer(nullptr, timer_); }
  MenuCloser(const MenuCloser&) = delete;
  MenuCloser& operator=(const MenuCloser&) = delete;
  static bool SawMenu() { return sawMenu_; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (GetGUIThreadInfo(GetCurrentThreadId(), &info) && (info.flags & GUI_INMENUMODE) != 0) {
      sawMenu_ = true;
      EndMenu();
    }
  }
  static inline bool sawMenu_ = false;
  UINT_PTR timer_;
};

TEST_F(Win32WindowOpsTest, OnlyTheLeftButtonsDoubleClickRunsTheHandler) {
  struct Case {
    const char* name;
    MouseButton button;
    bool realInput;
    int expected;
  };
  const Case cases[] = {
      {"right, messages", MouseButton::Right, false, 0},
      {"middle, messages", MouseButton::Middle, false, 0},
      {"left, messages", MouseButton::Left, false, 1},
      {"right, input", MouseButton::Right, true, 0},
      {"middle, input", MouseButton::Middle, true, 0},
      {"left, input", MouseButton::Left, true, 1},
  };
  SetForegroundWindow(window.Window());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.dblClick = 0;
    const MenuCloser closer;
    if (c.realInput)
      DoubleClickAtWithInput(window.List1(), RowCentre(window.List1(), 1), c.button);
    else
      DoubleClickRow(window.List1(), 1, c.button);
    EXPECT_EQ(events.dblClick, c.expected);
    // The right button's release opens the list's menu, and nothing else.
    EXPECT_EQ(MenuCloser::SawMenu(), c.button == MouseButton::Right);
    Pump(std::chrono::milliseconds(600));  // longer than the double-click time
  }
}

// Below the last row there is no row to type: the list box still reports
// the double-click, and it is no List1_DblClick.
TEST_F(Win32WindowOpsTest, ADoubleClickBelowTheRowsIsNoDoubleClickOnARow) {
  window.List1Clear();
  window.List1AddItem(U"1000 Brussel");
  window.List1AddItem(U"1000 Bruxelles");
  SetForegroundWindow(window.Window());
  DoubleClickAt(window.List1(), BelowTheRows(window.List1()));
  EXPECT_EQ(events.dblClick, 0) << "messages";
  Pump(std::chrono::milliseconds(600));
  DoubleClickAtWithInput(window.List1(), BelowTheRows(window.List1()));
  EXPECT_EQ(events.dblClick, 0) << "input";
  Pump(std::chrono::milliseconds(600));
  DoubleClickAtWithInput(window.List1(), RowCentre(window.List1(), 1));
  EXPECT_EQ(events.dblClick, 1) << "a row still counts afterwards";
}

TEST_F(Win32WindowOpsTest, SizeSettersRunTheResizeOnceAndTheLimitsHold) {
  window.SetFormWidth(3000);
  EXPECT_EQ(events.resize, 1);
  EXPECT_NEAR(window.FormWidth(), 3000, 15);
  window.SetFormWidth(6000);
  EXPECT_EQ(events.resize, 2);
  EXPECT_LE(window.FormWidth(), design::kMaxOuterWidth) << "the frame refuses more than 4815 twips";
  EXPECT_GT(window.FormWidth(), design::kMaxOuterWidth - 15);
  window.SetFormWidth(window.FormWidth());
  EXPECT_EQ(events.resize, 2) << "a set that changes nothing runs nothing";
  window.SetFormHeight(1000);
  EXPECT_EQ(events.resize, 3);
  EXPECT_GE(window.FormHeight(), design::kMinOuterHeight);
  EXPECT_LT(window.FormHeight(), design::kMinOuterHeight + 15);

  MINMAXINFO info{};
  SendMessageW(window.Window(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMaxTrackSize.x, 321) << "4815 twips at 15 twips a pixel";
  EXPECT_EQ(info.ptMinTrackSize.y, 134) << "2000 twips, rounded up";

  window.SetList1Height(1500);
  EXPECT_NEAR(window.List1Height(), 1500, 20 * 15) << "rounded to whole rows at most";
}

TEST_F(Win32WindowOpsTest, MinimiseAndRestoreRunTheResizeOnce) {
  window.SetWindowState(WindowState::Minimized);
  EXPECT_EQ(window.GetWindowState(), WindowState::Minimized);
  EXPECT_EQ(events.resize, 1);
  window.SetWindowState(WindowState::Minimized);
  EXPECT_EQ(events.resize, 1);
  // The window manager confirms the minimising a little later; a restore
  // before that would be undone by it, and no user is that fast.
  Pump(std::chrono::milliseconds(400));
  EXPECT_EQ(events.resize, 1);
  const double width = window.FormWidth(), height = window.FormHeight();
  window.SetWindowState(WindowState::Normal);
  EXPECT_EQ(window.GetWindowState(), WindowState::Normal);
  EXPECT_EQ(window.FormWidth(), width);
  EXPECT_EQ(window.FormHeight(), height);
  EXPECT_EQ(events.resize, 2);
  Pump(std::chrono::milliseconds(400));
  EXPECT_EQ(events.resize, 2);
  EXPECT_EQ(window.GetWindowState(), WindowState::Normal);
}

}  // namespace
}  // namespace vexo::test
