// The lookup window as a user meets it on Win32: every scenario of the
// window's table (tests/window/Form1Scenarios.cpp) on Form1 and the real
// window, driven with the messages and input a user's keys and clicks bring.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "Form1Scenarios.h"
#include "Win32TestSupport.h"
#include "data/Win32Text.h"
#include "win32/Win32Backend.h"
#include "win32/Win32Keyboard.h"
#include "win32/Win32WindowOps.h"

namespace vexo::test {
namespace {

// Plays the part of a user for the shared Form1 scenarios: input is posted to the real entry
// (Text1) and list (List1), and every answer is read back from those controls with window messages
// rather than from Form1's own state.
class Win32Form1Driver : public Form1Driver {
 public:
  // The program's sender becomes the window's, so whatever the window sends as keystrokes is
  // recorded and comes back through Sent().
  Win32Form1Driver() { window_.SetKeystrokeSender(program_.Sender()); }

  void Start() override {
    ASSERT_TRUE(program_.Initialize(window_, true));
    window_.Show();
    SetForegroundWindow(window_.Window());
    // Pumping here lets the window handle the messages from showing and from coming to the front
    // before a scenario's first step.
    Pump();
  }

  bool StartWithoutAList() override {
    // The closer must be in place before Initialize, so that it sees and closes the box Initialize
    // shows and keeps its text.
    MessageBoxCloser closer;
    const bool started = program_.Initialize(window_, false);
    EXPECT_TRUE(closer.Seen()) << "a real message box was shown";
    shownMessage_ = FromWide(closer.Text());
    MSG quit{};
    // PM_REMOVE takes the quit message off this thread's queue, so later pumping in the same test
    // is not ended by it.
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the loop would stop";
    return started;
  }
  std::u32string ShownMessage() override { return shownMessage_; }

  WindowOps& Window() override { return window_; }

  void Type(const std::u32string& text) override { PostChars(window_.Text1(), ToWide(text)); }
  // The keys' codes are Windows' virtual-key codes.
  void Press(Key key) override { PostKey(window_.Text1(), static_cast<WORD>(key)); }
  void DoubleClickRow(int row) override { test::DoubleClickRow(window_.List1(), row); }
  // One double-click goes as posted messages, the other as real input, so both paths are tried;
  // the pause keeps the system from pairing clicks of the first with the second.
  void DoubleClickBelowTheRows() override {
    DoubleClickAt(window_.List1(), BelowTheRows(window_.List1()));
    Pump(std::chrono::milliseconds(600));  // longer than the double-click time
    DoubleClickAtWithInput(window_.List1(), BelowTheRows(window_.List1()));
  }
  void ScrollListDown() override { SendMessageW(window_.List1(), WM_VSCROLL, SB_PAGEDOWN, 0); }

  // Both ends come in UTF-16 units and are converted only after cutting, so a surrogate pair
  // counts once: in "😀a" with the caret after the emoji, EM_GETSEL gives 2 and Caret gives 1.
  std::u32string SelectedText() override {
    const auto [start, end] = Selection();
    return FromWide(EntryText().substr(start, end - start));
  }
  int Caret() override {
    return static_cast<int>(FromWide(EntryText().substr(0, Selection().first)).size());
  }
  bool EntryHasFocus() override { return GetFocus() == window_.Text1(); }
  std::vector<std::u32string> Rows() override {
    std::vector<std::u32string> rows;
    const int count = window_.List1ListCount();
    for (int i = 0; i < count; ++i) {
      const auto row = static_cast<WPARAM>(i);
      const auto length = SendMessageW(window_.List1(), LB_GETTEXTLEN, row, 0);
      // One unit more for the terminating null LB_GETTEXT writes; the resize then drops it.
      std::wstring text(static_cast<size_t>(length) + 1, L'\0');
      SendMessageW(window_.List1(), LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data()));
      text.resize(static_cast<size_t>(length));
      rows.push_back(FromWide(text));
    }
    return rows;
  }
  bool WindowVisible() override { return IsWindowVisible(window_.Window()) != FALSE; }
  int Beeps() override { return window_.BeepCount(); }
  int MessageBoxes() override { return window_.MessageBoxCount(); }
  bool Ended() override { return window_.Ended(); }
  const std::vector<KeystrokeSequence>& Sent() override { return program_.Sent(); }

  double PixelTwips() override { return window_.TwipsPerPixel(); }
  // The list box keeps whole rows only, each under 20 pixels high.
  double ListHeightSlack() override { return 20 * window_.TwipsPerPixel(); }

 private:
  std::wstring EntryText() {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window_.Text1())) + 1, L'\0');
    // Resized to the count GetWindowTextW copied, which drops the null and any shortfall.
    text.resize(static_cast<size_t>(
        GetWindowTextW(window_.Text1(), text.data(), static_cast<int>(text.size()))));
    return text;
  }
  // The entry's selection in UTF-16 units: its start and its end.
  std::pair<size_t, size_t> Selection() {
    DWORD start = 0, end = 0;
    // With pointers, EM_GETSEL gives full 32-bit positions; its packed return value holds only 16
    // bits for each end.
    SendMessageW(window_.Text1(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }

  Form1Program program_;
  Win32WindowOps window_;
  std::u32string shownMessage_;
};

class Win32Form1Test : public ::testing::TestWithParam<Form1Scenario> {};

// Each scenario gets a fresh driver, and so a fresh window and program.
TEST_P(Win32Form1Test, Scenario) {
  Win32Form1Driver driver;
  GetParam().run(driver);
}

INSTANTIATE_TEST_SUITE_P(Form1, Win32Form1Test, ::testing::ValuesIn(Form1Scenarios()),
                         ScenarioName);

// Keys from the keyboard itself (SendInput), not posted messages, reach the
// entry as the characters they type.
TEST(Win32Form1InputTest, RealKeyboardInputReachesTheEntry) {
  Win32Form1Driver driver;
  driver.Start();
  // The cast holds because this driver's Window() returns its Win32WindowOps.
  const HWND window = static_cast<Win32WindowOps&>(driver.Window()).Window();
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == window; }));
  // The inputs are built for the layout of the very window that receives them, with Caps Lock
  // taken as off.
  const HKL layout = KeyboardLayoutOf(window);
  const KeyboardDescription keyboard = DescribeKeyboard(layout);
  std::vector<INPUT> inputs = InputsForCharacter(U'A', keyboard, false, layout);
  for (const INPUT& input : InputsForCharacter(U'n', keyboard, false, layout))
    inputs.push_back(input);
  // SendInput returns how many events it inserted; fewer would mean part of the text never went.
  ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)),
            inputs.size());
  EXPECT_TRUE(PumpUntil([&] { return driver.Window().Text1Text() == U"An"; }))
      << "got something else";
  EXPECT_EQ(driver.Rows().size(), 3U);
}

}  // namespace
}  // namespace vexo::test
