// The delivery of rows on Win32: the backend's facts and acts against real
// windows of another program (TypingTarget.exe, built beside this test), the
// clipboard, the notice, and the whole delivery when there is nowhere to type.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "Win32TestSupport.h"
#include "data/File.h"
#include "data/Utf8.h"
#include "data/Win32Text.h"
#include "keystrokes/KeystrokeDelivery.h"
#include "keystrokes/RowKeystrokes.h"
#include "support/TempDir.h"
#include "win32/Win32Backend.h"
#include "win32/Win32Delivery.h"
#include "win32/Win32WindowOps.h"

namespace vexo::test {
namespace {

using namespace std::chrono_literals;

std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return L"(not open)";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = units;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// Another program holds the clipboard open for a while, from its own thread.
class ClipboardHolder {
 public:
  explicit ClipboardHolder(std::chrono::milliseconds hold)
      : thread_([this, hold] {
          opened_ = OpenClipboard(nullptr) != FALSE;
          std::this_thread::sleep_for(hold);
          if (opened_) CloseClipboard();
        }) {
    while (!opened_ && thread_.joinable()) std::this_thread::sleep_for(1ms);
  }
  ~ClipboardHolder() { thread_.join(); }

 private:
  std::atomic<bool> opened_{false};
  std::thread thread_;
};

// TypingTarget.exe, a program of its own that records what it receives.
class OtherProgram {
 public:
  OtherProgram(const std::filesystem::path& output, const std::wstring& title) : output_(output) {
    const auto program =
        std::filesystem::path(WidenUtf8(RunningExecutablePath())).parent_path() / L"TypingTarget.exe";
    std::wstring command = L"\"" + program.wstring() + L"\" \"" + output.wstring() +
                           L"\" --title \"" + title + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process_))
      return;
    CloseHandle(process_.hThread);
    PumpUntil([&] { return (window_ = FindWindowW(L"VexoTypingTarget", title.c_str())) != nullptr; },
              30s);
  }
  ~OtherProgram() {
    if (process_.hProcess == nullptr) return;
    TerminateProcess(process_.hProcess, 0);
    WaitForSingleObject(process_.hProcess, 5000);
    CloseHandle(process_.hProcess);
  }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  HWND Window() const { return window_; }
  HWND Edit() const { return FindWindowExW(window_, nullptr, L"EDIT", nullptr); }
  std::string Received() const {
    std::ifstream file(output_, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

 private:
  std::filesystem::path output_;
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
};

bool InFront(HWND window) {
  SetForegroundWindow(window);
  return PumpUntil([&] { return GetAncestor(GetForegroundWindow(), GA_ROOT) == window; });
}

class Win32BackendTest : public ::testing::Test {
 protected:
  Win32BackendTest() {
    window.Show();
    Pump();
  }
  DeliveryTarget TargetOf(const OtherProgram& program) const {
    return Win32Backend::AsTarget(program.Window());
  }

  TempDir dir;
  OtherProgram a{dir.Path() / "a.txt", L"Target A"};
  OtherProgram b{dir.Path() / "b.txt", L"Target B"};
  Win32WindowOps window;
  HWND lostActivation = nullptr;
  Win32Backend backend{[this] { return lostActivation; }};
};

TEST_F(Win32BackendTest, TheTargetIsTheWindowThatLostTheActivationElseTheOneInFront) {
  ASSERT_NE(a.Window(), nullptr);
  ASSERT_NE(b.Window(), nullptr);
  // The system named the window the user left: its top-level window.
  lostActivation = a.Edit();
  backend.NoteOurWindowActivated();
  EXPECT_EQ(backend.Target(), a.Window());
  EXPECT_EQ(backend.ChooseTarget(), TargetOf(a));

  // Back from a window of our own (a message box): still the same target.
  Win32Notice notice;
  notice.Show(L"x");
  lostActivation = notice.Window();
  backend.NoteOurWindowActivated();
  EXPECT_EQ(backend.Target(), a.Window());

  // Named by nobody: the window right below ours, or in front of it.
  lostActivation = nullptr;
  for (HWND top : {a.Window(), b.Window(), window.Window()})
    SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  backend.NoteOurWindowActivated();
  EXPECT_EQ(backend.Target(), b.Window());
  SetWindowPos(window.Window(), a.Window(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(FrontWindowOfAnotherProgram(), b.Window()) << "ours not in front yet";

  // Windows nobody works in are passed over: a minimised one, one always on top.
  ShowWindow(b.Window(), SW_SHOWMINNOACTIVE);
  EXPECT_EQ(FrontWindowOfAnotherProgram(), a.Window());
  SetWindowPos(a.Window(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(FrontWindowOfAnotherProgram(), nullptr);
}

TEST_F(Win32BackendTest, TheTargetIsReadyOnlyInFrontWithTheFocus) {
  ASSERT_TRUE(InFront(a.Window()));
  EXPECT_TRUE(PumpUntil([&] { return backend.TargetReady(TargetOf(a)); }));
  EXPECT_FALSE(backend.TargetReady(TargetOf(b)));
  EXPECT_FALSE(backend.TargetReady(0));
  ASSERT_TRUE(InFront(window.Window()));
  EXPECT_FALSE(backend.TargetReady(TargetOf(a)));
}

TEST_F(Win32BackendTest, ActivatingTheTargetTakesNothingFromAnotherProgram) {
  // While ours is in front, the target is asked to come forward.
  ASSERT_TRUE(InFront(window.Window()));
  EXPECT_TRUE(backend.ActivateTarget(TargetOf(a)));
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == a.Window(); }));
  // So is it when the desktop took the foreground as ours went.
  ASSERT_TRUE(InFront(window.Window()));
  SetForegroundWindow(GetDesktopWindow());
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == GetDesktopWindow(); }));
  EXPECT_TRUE(backend.ActivateTarget(TargetOf(a)));
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == a.Window(); }));
  // Another program in front stays there.
  ASSERT_TRUE(InFront(b.Window()));
  EXPECT_FALSE(backend.ActivateTarget(TargetOf(a)));
  Pump(100ms);
  EXPECT_EQ(GetForegroundWindow(), b.Window());
  // A window that has gone cannot be activated.
  HWND gone = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  EXPECT_FALSE(backend.ActivateTarget(Win32Backend::AsTarget(gone)));
}

TEST_F(Win32BackendTest, EachCharacterIsTypedAndReadBeforeTheNext) {
  ASSERT_TRUE(InFront(a.Window()));
  ASSERT_TRUE(PumpUntil([&] { return backend.TargetReady(TargetOf(a)); }));
  std::string expected;
  for (const Keystroke& piece : KeystrokesForRow(U"4000 Liège 😀")) {
    PieceProgress progress;
    size_t steps = 0;
    for (StepResult result = StepResult::Again(0ms); result.kind == StepResult::Kind::Again; ++steps) {
      result = backend.TypeStep(TargetOf(a), piece, PieceMethod::Type, progress);
      ASSERT_NE(result.kind, StepResult::Kind::Failed) << result.why;
      // The target has read each character by the time the step returns.
      expected += piece.IsTab() ? std::string("\t")
                                : ToUtf8(std::u32string(1, piece.Characters()[progress.typed - 1]));
      EXPECT_EQ(a.Received(), expected);
    }
    EXPECT_EQ(steps, piece.Length());
  }
  EXPECT_EQ(a.Received(), "4000\tLiège 😀");
}

// Under Wine every process runs at the same level (high), so a real target is
// always Allowed here; what a target at another level gives is in the table
// below.
TEST_F(Win32BackendTest, KeyAccessComesFromTheLevelsOfBothProcesses) {
  const std::optional<DWORD> ours = IntegrityLevelOf(GetCurrentProcess());
  ASSERT_TRUE(ours.has_value());
  DWORD processId = 0;
  GetWindowThreadProcessId(a.Window(), &processId);
  EXPECT_EQ(IntegrityLevelOfProcess(processId), ours) << "started by us, at our level";
  EXPECT_EQ(backend.KeyAccessTo(TargetOf(a)), KeyAccess::Allowed);
  EXPECT_EQ(backend.KeyAccessTo(Win32Backend::AsTarget(window.Window())), KeyAccess::Allowed);
  // Nothing to learn from: no window, a window that has gone, no process.
  HWND gone =
      CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  EXPECT_EQ(backend.KeyAccessTo(Win32Backend::AsTarget(gone)), KeyAccess::Unknown);
  EXPECT_EQ(backend.KeyAccessTo(0), KeyAccess::Unknown);
  EXPECT_EQ(IntegrityLevelOfProcess(0), std::nullopt);
  EXPECT_EQ(IntegrityLevelOf(nullptr), std::nullopt);
}

TEST(Win32KeyAccessTest, OnlyATargetAtAHigherLevelRefusesOurKeys) {
  struct Case {
    std::optional<DWORD> ours, theirs;
    KeyAccess access;
  };
  constexpr DWORD kLow = SECURITY_MANDATORY_LOW_RID, kMedium = SECURITY_MANDATORY_MEDIUM_RID,
                  kHigh = SECURITY_MANDATORY_HIGH_RID, kSystem = SECURITY_MANDATORY_SYSTEM_RID;
  // SECURITY_MANDATORY_MEDIUM_PLUS_RID, which MinGW's headers lack.
  constexpr DWORD kMediumPlus = kMedium + 0x100;
  const Case cases[] = {
      {kMedium, kHigh, KeyAccess::Refused},  // an application run as administrator
      {kMedium, kMediumPlus, KeyAccess::Refused},
      {kMedium, kSystem, KeyAccess::Refused},
      {kLow, kMedium, KeyAccess::Refused},
      {kMedium, kMedium, KeyAccess::Allowed},
      {kHigh, kHigh, KeyAccess::Allowed},  // both elevated, or both under Wine
      {kHigh, kMedium, KeyAccess::Allowed},
      {std::nullopt, kHigh, KeyAccess::Unknown},  // typed as before
      {kMedium, std::nullopt, KeyAccess::Unknown},
      {std::nullopt, std::nullopt, KeyAccess::Unknown},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeyAccessFor(c.ours, c.theirs), c.access)
        << "ours " << c.ours.value_or(0) << ", theirs " << c.theirs.value_or(0);
}

TEST(Win32HeldInputTest, KeysAndMouseButtonsAreToldApart) {
  EXPECT_EQ(HeldInputNow(), HeldInput::Nothing);
  const auto press = [](WORD key, bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof(INPUT));
  };
  const auto button = [](bool down) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
    SendInput(1, &input, sizeof(INPUT));
  };
  press(VK_SHIFT, true);
  EXPECT_EQ(HeldInputNow(), HeldInput::Keys) << "a modifier is a key";
  button(true);
  EXPECT_EQ(HeldInputNow(), HeldInput::Keys);
  press(VK_SHIFT, false);
  EXPECT_EQ(HeldInputNow(), HeldInput::OnlyMouseButtons);
  button(false);
  EXPECT_EQ(HeldInputNow(), HeldInput::Nothing);
}

TEST(Win32ShellTest, TheShellsWindowsAreKnownByTheirClass) {
  struct Case {
    const wchar_t* className;
    bool shell;
  };
  const Case cases[] = {{L"Shell_TrayWnd", true},  {L"Shell_SecondaryTrayWnd", true},
                        {L"Progman", true},        {L"WorkerW", true},
                        {L"DV2ControlHost", true}, {L"Notepad", false}};
  for (const Case& c : cases) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = c.className;
    RegisterClassW(&windowClass);
    HWND hwnd = CreateWindowW(c.className, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              windowClass.hInstance, nullptr);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(IsShellWindow(hwnd), c.shell) << NarrowToUtf8(c.className);
    DestroyWindow(hwnd);
  }
  EXPECT_TRUE(IsShellWindow(GetDesktopWindow()));
}

// --- Clipboard and notice ------------------------------------------------------

class Win32HandOverTest : public ::testing::Test {
 protected:
  Win32WindowOps window;
  Win32HandOver handOver{window.Window()};
};

TEST_F(Win32HandOverTest, TheClipboardHoldsTheRowsWithWindowsLineEnds) {
  handOver.SetClipboard("9000\tGent\n4000\tLiège");
  EXPECT_EQ(ClipboardText(), L"9000\tGent\r\n4000\tLi\u00E8ge");
}

TEST_F(Win32HandOverTest, AClipboardHeldForAMomentIsWaitedFor) {
  {
    ClipboardHolder holder(100ms);
    handOver.SetClipboard("9000\tGent");
  }
  EXPECT_EQ(ClipboardText(), L"9000\tGent");
  handOver.ShowNotice("Vexo heeft niets getypt.");
  EXPECT_EQ(handOver.Notice().Text(), L"Vexo heeft niets getypt.");
}

TEST_F(Win32HandOverTest, AClipboardThatStaysTakenPutsTheRowInTheNotice) {
  {
    ClipboardHolder holder(1000ms);
    handOver.SetClipboard("9000\tGent");
    handOver.ShowNotice("Vexo heeft niets getypt.");
  }
  EXPECT_EQ(handOver.Notice().Text(),
            L"Vexo heeft niets getypt. Maar een ander programma hield het klembord bezet; de "
            L"tekst is: 9000 Gent");
}

// --- The whole delivery ----------------------------------------------------------

// With no other program to go back to, nothing is typed (not into Vexo
// either): the row goes to the clipboard, and a notice that takes no focus
// says why.
TEST(Win32DeliveryTest, WithoutAnotherWindowTheRowGoesToTheClipboardWithTheReason) {
  Win32WindowOps window;
  auto handOver = std::make_unique<Win32HandOver>(window.Window());
  const Win32HandOver& notice = *handOver;
  window.SetKeystrokeSender(std::make_unique<KeystrokeDelivery>(
      std::make_unique<Win32Backend>([] { return HWND{nullptr}; }),
      std::move(handOver), std::make_unique<Win32DeliveryTimer>()));
  window.SetText1Text(U"");
  window.Show();
  ASSERT_TRUE(InFront(window.Window()));
  window.SendKeys(KeystrokesForRow(U"1000 Brussel"));
  ASSERT_TRUE(PumpUntil([&] { return !notice.Notice().Text().empty(); }));
  EXPECT_EQ(notice.Notice().Text(),
            L"Vexo heeft niets getypt: er was geen ander venster actief voor Vexo. De gekozen "
            L"regel staat op het klembord: plak hem met Ctrl+V.");
  EXPECT_EQ(ClipboardText(), L"1000\tBrussel");
  Pump(100ms);
  EXPECT_EQ(window.Text1Text(), U"") << "nothing was typed into Vexo";
  EXPECT_EQ(GetForegroundWindow(), window.Window()) << "the notice took no focus";
}

}  // namespace
}  // namespace vexo::test
