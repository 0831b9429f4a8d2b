// Where a chosen row goes, with the real Vexo on an X desktop (Xvfb +
// openbox): into the application the user left last for Vexo, never into
// another window, never in part without the whole row on the clipboard, and
// nothing at all for a double-click that hits no row.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "E2eFixture.h"
#include "support/ListFileBuilder.h"

#ifndef VEXO_E2E_PROGRAM
#error "VEXO_E2E_PROGRAM must name the Vexo executable"
#endif

namespace vexo::e2e {
namespace {

namespace fs = std::filesystem;

// A point of the list, in pixels inside the window at 96 dots per inch, well
// below its first and only row.
constexpr int kListX = 120 / 15 + 20;
constexpr int kBelowTheRowsY = 600 / 15 + 100;
// A later start hands over to the running copy and ends within this.
constexpr Millis kHandOverLimit = 5s;
// A row that is given up says so within the focus limit and a little more.
constexpr Millis kGiveUpLimit = 5s;

constexpr char kLongRow[] = "9572\tSint-Martens-Lierde-en-Sint-Maria-Oudenhove";

class DeliveryE2eTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (FindOnPath("xclip").empty()) GTEST_SKIP() << "xclip is not installed";
    fs::copy_file(VEXO_E2E_PROGRAM, Program());
    dir_.Write("Vexo.lst", test::EndToEndList());
  }

  std::string Program() const { return (dir_.Path() / "Vexo").string(); }
  fs::path Output(const std::string& name) const { return dir_.Path() / (name + ".txt"); }
  std::string Log() const { return ReadFile(dir_.Path() / "vexo.log"); }

  // A recording application of its own, started and active.
  std::unique_ptr<Process> StartApplication(const std::string& name,
                                            std::vector<std::string> options = {}) {
    std::vector<std::string> argv = {VEXO_E2E_TARGET, Output(name).string()};
    argv.insert(argv.end(), options.begin(), options.end());
    return StartActive(argv);
  }

  std::unique_ptr<Process> StartVexo() { return StartActive({Program()}, dir_.Path() / "vexo.log"); }

  // Starting Vexo again brings the running window back, as a key bound to
  // `vexo` would.
  void Summon(Process& vexo) {
    auto again = desktop_->Start({Program()});
    EXPECT_TRUE(WaitUntil([&] { return !again->Running(); }, kHandOverLimit))
        << "the second start did not end";
    ASSERT_TRUE(desktop_->WaitForActiveProcess(vexo.Pid(), kStartLimit))
        << "the window did not come back";
  }

  void Insert() { ASSERT_EQ(desktop_->Run({"xdotool", "key", "Insert"}), 0); }
};

TEST_P(DeliveryE2eTest, TheRowGoesToTheApplicationUsedLastNotTheOneVexoStartedFrom) {
  auto first = StartApplication("first");
  auto vexo = StartVexo();
  auto second = StartApplication("second");
  Summon(*vexo);
  TypeIntoActiveWindow("1000");
  Insert();
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(Output("second")) == "1000\tBrussel"; },
                        kDeliveryLimit))
      << Visible(ReadFile(Output("second"))) << "\n"
      << Log() << "first pid " << first->Pid() << ", second pid " << second->Pid()
      << ", Vexo pid " << vexo->Pid() << "\n"
      << desktop_->DescribeWindows();
  std::this_thread::sleep_for(kSettleTime);
  EXPECT_EQ(Visible(ReadFile(Output("second"))), Visible("1000\tBrussel"));
  EXPECT_EQ(ReadFile(Output("first")), "") << "the application Vexo was started from";
}

TEST_P(DeliveryE2eTest, AWindowThatTakesTheFocusMidRowGetsNothingAndTheRowIsOnTheClipboard) {
  // Another application's window takes the focus as soon as the first key
  // has arrived in the application used last.
  auto other = StartApplication("other", {"--title", "vexo-e2e-other"});
  auto application = StartApplication("first", {"--grab-after", "1"});
  auto vexo = StartVexo();
  TypeIntoActiveWindow("9572");
  Insert();
  EXPECT_TRUE(WaitUntil([&] { return Log().find("Ctrl+V") != std::string::npos; }, kGiveUpLimit))
      << "typed: " << Visible(ReadFile(Output("first"))) << "\n" << Log();
  std::this_thread::sleep_for(kSettleTime);
  const std::string typed = ReadFile(Output("first"));
  EXPECT_EQ(ReadFile(Output("other")), "") << "the window that took the focus";
  EXPECT_LT(typed.size(), std::string(kLongRow).size());
  EXPECT_EQ(std::string(kLongRow).substr(0, typed.size()), typed) << "only a beginning of the row";
  EXPECT_EQ(Visible(Clipboard()), Visible(kLongRow));
  EXPECT_NE(Log().find("het venster verloor de focus"), std::string::npos) << Log();
  EXPECT_NE(Log().find("De hele regel staat op het klembord"), std::string::npos) << Log();
}

TEST_P(DeliveryE2eTest, ADoubleClickBelowTheRowsSendsNothing) {
  auto application = StartApplication("first");
  auto vexo = StartVexo();
  const uint64_t window = desktop_->ActiveWindow();
  TypeIntoActiveWindow("1000");
  const Rect inside = desktop_->WindowRect(window);
  ASSERT_EQ(desktop_->Run({"xdotool", "mousemove", std::to_string(inside.x + kListX),
                           std::to_string(inside.y + kBelowTheRowsY), "click", "--repeat", "2",
                           "--delay", "80", "1"}),
            0);
  std::this_thread::sleep_for(kDeliveryLimit / 4);
  EXPECT_EQ(ReadFile(Output("first")), "");
  EXPECT_EQ(desktop_->WindowPid(desktop_->ActiveWindow()), vexo->Pid()) << "Vexo stays";
  EXPECT_EQ(Log().find("Vexo heeft"), std::string::npos) << Log();
}

TEST_P(DeliveryE2eTest, ARowWithNowhereToGoIsOnTheClipboardAndTheNoticeSaysWhy) {
  auto application = StartApplication("first");
  auto vexo = StartVexo();
  TypeIntoActiveWindow("1000");
  // The application the row was meant for closes while Vexo is open.
  application->Stop();
  Insert();
  EXPECT_TRUE(WaitUntil([&] { return Log().find("Ctrl+V") != std::string::npos; }, kGiveUpLimit))
      << Log();
  EXPECT_NE(Log().find("Vexo heeft niets getypt: het vorige venster kreeg de focus niet terug"),
            std::string::npos)
      << Log();
  EXPECT_EQ(Visible(Clipboard()), Visible("1000\tBrussel"));
  // The user pastes it where it was meant to go.
  StartTarget();
  ASSERT_EQ(desktop_->Run({"xdotool", "key", "ctrl+v"}), 0);
  EXPECT_EQ(Visible(ReceivedAfterDelivery("1000\tBrussel")), Visible("1000\tBrussel"));
}

INSTANTIATE_TEST_SUITE_P(Keyboards, DeliveryE2eTest, ::testing::Values(Keyboard{"be", false}),
                         KeyboardName);

}  // namespace
}  // namespace vexo::e2e
