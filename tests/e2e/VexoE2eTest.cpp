// The real Vexo program on a private desktop: the user comes from another
// application, looks up a row in Vexo with real keys, chooses it with Insert or
// a double-click, and the application receives the postcode, a Tab and the name.
#include <gtest/gtest.h>

#include <filesystem>

#include "E2eFixture.h"
#include "support/ListFileBuilder.h"

#ifndef VEXO_E2E_PROGRAM
#error "VEXO_E2E_PROGRAM must name the Vexo executable"
#endif

namespace vexo::e2e {
namespace {

// Where the list's first row lies inside the window, in pixels at 96 dots per
// inch: the list's top-left corner (120, 600 twips) plus a little.
constexpr int kFirstRowX = 120 / 15 + 20;
constexpr int kFirstRowY = 600 / 15 + 8;

enum class Choose { Insert, DoubleClick };

struct Lookup {
  const char* typed;     // what the user types into Vexo
  const char* expected;  // what the application used before receives
  Choose choose;
};

class VexoE2eTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Vexo reads the data file beside its own executable.
    std::filesystem::copy_file(VEXO_E2E_PROGRAM, dir_.Path() / "Vexo");
    dir_.Write("Vexo.lst", test::EndToEndList());
  }

  void LookUpAndChoose(const Lookup& lookup) {
    StartTarget();
    auto vexo = StartActive({(dir_.Path() / "Vexo").string()}, dir_.Path() / "vexo.log");
    uint64_t window = desktop_->ActiveWindow();
    TypeIntoActiveWindow(lookup.typed);
    if (lookup.choose == Choose::Insert) {
      ASSERT_EQ(desktop_->Run({"xdotool", "key", "Insert"}), 0);
    } else {
      Rect inside = desktop_->WindowRect(window);
      ASSERT_EQ(desktop_->Run({"xdotool", "mousemove", std::to_string(inside.x + kFirstRowX),
                               std::to_string(inside.y + kFirstRowY), "click", "--repeat", "2",
                               "--delay", "80", "1"}),
                0);
    }
    EXPECT_EQ(Visible(ReceivedAfterDelivery(lookup.expected)), Visible(lookup.expected))
        << ReadFile(dir_.Path() / "vexo.log");
    EXPECT_EQ(desktop_->CapsLockOn(), GetParam().capsLock);
  }
};

TEST_P(VexoE2eTest, ChosenRowArrivesInTheApplicationUsedBefore) {
  const Lookup lookups[] = {
      {"7190", "7190\tÉcaussinnes", Choose::Insert},
      {"Liè", "4000\tLiège", Choose::Insert},
      {"Liè", "4000\tLiège", Choose::DoubleClick},
      {"1000", "1000\tBrussel", Choose::DoubleClick},
  };
  for (const Lookup& lookup : lookups) {
    for (int run = 0; run < kRepeats; ++run) {
      SCOPED_TRACE(std::string(lookup.typed) +
                   (lookup.choose == Choose::Insert ? " + Insert" : " + double-click") + ", run " +
                   std::to_string(run));
      LookUpAndChoose(lookup);
    }
  }
  EXPECT_TRUE(
      WaitUntil([&] { return desktop_->KeyboardMap() == keyboardMapBefore_; }, kKeymapRestoreLimit))
      << "keys added for missing characters were not removed";
}

INSTANTIATE_TEST_SUITE_P(Keyboards, VexoE2eTest,
                         ::testing::Values(Keyboard{"us", false}, Keyboard{"be", false},
                                           Keyboard{"be", true}, Keyboard{"us", true}),
                         KeyboardName);

}  // namespace
}  // namespace vexo::e2e
