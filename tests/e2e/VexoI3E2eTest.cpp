// Vexo under i3, a tiling window manager that never minimises a window: the
// window steps aside by itself so the row reaches the application used before,
// starting `vexo` again brings it back, and a row that cannot be typed ends up
// on the clipboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "E2eFixture.h"
#include "support/ListFileBuilder.h"

#ifndef VEXO_E2E_PROGRAM
#error "VEXO_E2E_PROGRAM must name the Vexo executable"
#endif

namespace vexo::e2e {
namespace {

// A later start hands over to the running copy and ends within this.
constexpr Millis kHandOverLimit = 5s;

class VexoI3E2eTest : public DesktopTest {
 protected:
  WindowManager Manager() const override { return WindowManager::I3; }

  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::filesystem::copy_file(VEXO_E2E_PROGRAM, Program());
    dir_.Write("Vexo.lst", test::EndToEndList());
  }

  std::string Program() const { return (dir_.Path() / "Vexo").string(); }

  // Whether any window of the process is on the screen.
  bool HasVisibleWindow(pid_t pid) {
    return desktop_->Run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}) == 0;
  }
};

TEST_P(VexoI3E2eTest, RowArrivesAndTheWindowComesBackWhenStartedAgain) {
  struct Lookup {
    const char* typed;
    const char* expected;
  };
  // Each lookup after the first types over the entry: it must be selected
  // again when the window comes back.
  const Lookup lookups[] = {{"Liè", "4000\tLiège"}, {"1000", "1000\tBrussel"},
                            {"7190", "7190\tÉcaussinnes"}};
  StartTarget();
  auto vexo = StartActive({Program()}, dir_.Path() / "vexo.log");
  std::string expected;
  int starts = 0;
  for (const Lookup& lookup : lookups) {
    SCOPED_TRACE(lookup.typed);
    if (!expected.empty()) {
      auto again = desktop_->Start({Program()}, dir_.Path() / ("again" + std::to_string(++starts)));
      EXPECT_TRUE(WaitUntil([&] { return !again->Running(); }, kHandOverLimit))
          << "the second start did not end";
      ASSERT_TRUE(desktop_->WaitForActiveProcess(vexo->Pid(), kStartLimit))
          << "the window did not come back";
      EXPECT_TRUE(HasVisibleWindow(vexo->Pid()));
    }
    TypeIntoActiveWindow(lookup.typed);
    ASSERT_EQ(desktop_->Run({"xdotool", "key", "Insert"}), 0);
    expected += lookup.expected;
    EXPECT_EQ(Visible(ReceivedAfterDelivery(expected)), Visible(expected))
        << ReadFile(dir_.Path() / "vexo.log");
    EXPECT_TRUE(desktop_->WaitForActiveProcess(target_->Pid(), kDeliveryLimit));
    EXPECT_FALSE(HasVisibleWindow(vexo->Pid())) << "the window did not step aside";
    EXPECT_TRUE(vexo->Running());
  }
}

TEST_P(VexoI3E2eTest, RowWithNowhereToGoIsOnTheClipboard) {
  // Nothing was active before Vexo: there is no application to type into.
  auto vexo = StartActive({Program()}, dir_.Path() / "vexo.log");
  TypeIntoActiveWindow("1000");
  ASSERT_EQ(desktop_->Run({"xdotool", "key", "Insert"}), 0);
  EXPECT_TRUE(WaitUntil(
      [&] { return ReadFile(dir_.Path() / "vexo.log").find("Ctrl+V") != std::string::npos; },
      kDeliveryLimit))
      << ReadFile(dir_.Path() / "vexo.log");
  // The user pastes it where it was meant to go.
  StartTarget();
  ASSERT_EQ(desktop_->Run({"xdotool", "key", "ctrl+v"}), 0);
  EXPECT_EQ(Visible(ReceivedAfterDelivery("1000\tBrussel")), Visible("1000\tBrussel"));
}

INSTANTIATE_TEST_SUITE_P(Keyboards, VexoI3E2eTest, ::testing::Values(Keyboard{"be", false}),
                         KeyboardName);

}  // namespace
}  // namespace vexo::e2e
