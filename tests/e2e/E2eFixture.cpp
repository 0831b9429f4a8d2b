#include "E2eFixture.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "data/Utf8.h"
#include "x11/TypingText.h"
#include "x11/X11Session.h"

#ifndef VEXO_E2E_TARGET
#error "VEXO_E2E_TARGET must name the target application"
#endif

namespace vexo::e2e {

namespace {

// The window under test reads a changed keyboard map only when it handles the
// change; the test's own keys stay mapped this long after typing.
constexpr Millis kOwnKeysSettle = 300ms;
// A new window normally has the focus within this.
constexpr Millis kFocusOnMapLimit = 3s;
// How long one activation by hand is given before it is asked again.
constexpr Millis kHandActivationStep = 500ms;

}  // namespace

std::string KeyboardName(const ::testing::TestParamInfo<Keyboard>& info) {
  return info.param.layout + (info.param.capsLock ? "_CapsLock" : "");
}

void PrintTo(const Keyboard& keyboard, std::ostream* out) {
  *out << keyboard.layout << (keyboard.capsLock ? " with Caps Lock" : "");
}

std::string Visible(const std::string& utf8) {
  std::string out;
  for (char c : utf8) out += c == '\t' ? std::string("<TAB>") : std::string(1, c);
  return out;
}

void DesktopTest::SetUp() {
  if (FindOnPath("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
  if (Manager() == WindowManager::I3 && FindOnPath("i3").empty()) GTEST_SKIP() << "i3 is not installed";
  desktop_ = std::make_unique<Desktop>(Manager());
  load_ = std::make_unique<Process>(std::vector<std::string>{"sh", "-c", "while :; do :; done"},
                                    std::map<std::string, std::string>{});
  setenv("DISPLAY", desktop_->DisplayName().c_str(), 1);
  ASSERT_EQ(desktop_->Run({"setxkbmap", GetParam().layout}), 0);
  if (GetParam().capsLock) {
    ASSERT_EQ(desktop_->Run({"xdotool", "key", "Caps_Lock"}), 0);
    ASSERT_TRUE(desktop_->CapsLockOn());
  }
  keyboardMapBefore_ = desktop_->KeyboardMap();
}

std::unique_ptr<Process> DesktopTest::StartActive(
    const std::vector<std::string>& argv, const std::filesystem::path& log,
    const std::map<std::string, std::string>& extraEnv) {
  auto process = desktop_->Start(argv, log, extraEnv);
  const pid_t pid = process->Pid();
  const auto end = std::chrono::steady_clock::now() + kStartLimit;
  bool askedByHand = false;
  while (std::chrono::steady_clock::now() < end) {
    // Active, and still active a moment later: on a loaded machine a request
    // for the window started before (its own, or ours) can reach the window
    // manager after this one has appeared, and take the focus back.
    if (desktop_->WaitForActiveProcess(pid, askedByHand ? kHandActivationStep : kFocusOnMapLimit)) {
      if (!desktop_->WaitUntilNotActive(pid, kSettleTime)) break;
      continue;
    }
    // openbox sometimes keeps the focus where it is when a window appears, as
    // window managers may; the user would then click the new window. On a
    // loaded machine the window may not even be there yet: ask until it is.
    if (!askedByHand) std::cerr << "note: activating " << argv.at(0) << " by hand\n";
    askedByHand = true;
    desktop_->Run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid),
                   "windowactivate"});
  }
  EXPECT_TRUE(desktop_->WaitForActiveProcess(pid, kHandActivationStep))
      << argv.at(0) << " did not become the active window; it "
      << (process->Running() ? "runs" : "has ended") << "; its output:\n"
      << (log.empty() ? std::string("(not kept)") : ReadFile(log)) << "the windows:\n"
      << desktop_->DescribeWindows();
  return process;
}

void DesktopTest::StopWindowed(Process& process) {
  const pid_t pid = process.Pid();
  process.Stop();
  EXPECT_TRUE(desktop_->WaitForNoWindowOf(pid, kStartLimit))
      << "the window manager kept the windows of a program that ended:\n"
      << desktop_->DescribeWindows();
}

void DesktopTest::StartTarget() {
  StartTarget({VEXO_E2E_TARGET}, {});
}

void DesktopTest::StartTarget(std::vector<std::string> argv,
                              const std::map<std::string, std::string>& env) {
  if (target_) StopWindowed(*target_);
  target_.reset();
  ++targetCount_;
  argv.push_back(ReceivedPath().string());
  target_ = StartActive(argv, {}, env);
  std::filesystem::remove(ReceivedPath());
}

std::string DesktopTest::Clipboard() {
  const std::filesystem::path copy = dir_.Path() / "clipboard.txt";
  desktop_->Run({"sh", "-c", "xclip -o -selection clipboard > '" + copy.string() + "'"});
  return ReadFile(copy);
}

std::string DesktopTest::ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string DesktopTest::Received() const {
  return ReadFile(ReceivedPath());
}

std::string DesktopTest::ReceivedAfterDelivery(const std::string& expected, Millis limit) const {
  WaitUntil([&] { return Received() == expected; }, limit);
  std::this_thread::sleep_for(kSettleTime);
  return Received();
}

void DesktopTest::TypeIntoActiveWindow(const std::string& utf8) {
  auto session = x11::X11Session::Open();
  ASSERT_NE(session, nullptr);
  auto text = FromUtf8(utf8);
  ASSERT_TRUE(text.has_value());
  ASSERT_TRUE(session->ExtendKeymap(x11::DistinctCharacters(*text)).unplaced.empty());
  EXPECT_EQ(desktop_->Run({"xdotool", "type", "--delay", "40", utf8}), 0);
  std::this_thread::sleep_for(kOwnKeysSettle);
  session->RestoreKeymap();
  // Every client, the window manager included, handles the change of the
  // keyboard map (openbox grabs its keys anew); on a loaded machine that
  // takes a while, and a user does not press the next key within
  // microseconds of it either.
  std::this_thread::sleep_for(kOwnKeysSettle);
}

}  // namespace vexo::e2e
