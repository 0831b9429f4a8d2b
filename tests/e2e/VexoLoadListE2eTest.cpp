// A new user fills Vexo with bpost's list, as they would: Vexo starts on the
// sample that ships with it, the user loads bpost's workbook from the window
// (Ctrl+O and the file dialog) or hands it to Vexo at start (as dragging it
// onto the program does), and then looks up what the sample lacks. A workbook
// that is damaged leaves the list in use and says so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "E2eFixture.h"

#ifndef VEXO_E2E_PROGRAM
#error "VEXO_E2E_PROGRAM must name the Vexo executable"
#endif
#ifndef VEXO_E2E_SAMPLE_LIST
#error "VEXO_E2E_SAMPLE_LIST must name the sample list the build makes"
#endif

namespace vexo::e2e {
namespace {

namespace fs = std::filesystem;

constexpr Millis kWindowLimit = 10s;
constexpr Millis kLoadLimit = 10s;

class VexoLoadListE2eTest : public DesktopTest {
 protected:
  void SetUp() override {
    const char* shared = std::getenv("VEXO_SHARED_DATA");
    if (shared == nullptr || !fs::is_regular_file(fs::path(shared) / "zipcodes_num_fr.xls"))
      GTEST_SKIP() << "VEXO_SHARED_DATA holds no zipcodes_num_fr.xls";
    workbook_ = fs::path(shared) / "zipcodes_num_fr.xls";
    DesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fs::copy_file(VEXO_E2E_PROGRAM, dir_.Path() / "Vexo");
    fs::copy_file(VEXO_E2E_SAMPLE_LIST, List());
    sample_ = ReadFile(List());
  }

  fs::path List() const { return dir_.Path() / "Vexo.lst"; }

  // Vexo from its folder, which is the user's own: a loaded list goes beside it.
  std::unique_ptr<Process> StartVexo(const std::vector<std::string>& files = {}) {
    std::vector<std::string> argv = {(dir_.Path() / "Vexo").string()};
    argv.insert(argv.end(), files.begin(), files.end());
    return StartActive(argv, dir_.Path() / "vexo.log",
                       {{"XDG_DATA_HOME", (dir_.Path() / "data").string()}});
  }

  bool WindowAppears(const std::string& title) {
    return WaitUntil(
        [&] {
          return desktop_->Run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}) ==
                 0;
        },
        kWindowLimit);
  }

  bool WindowGone(const std::string& title) {
    return WaitUntil(
        [&] {
          return desktop_->Run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}) !=
                 0;
        },
        kWindowLimit);
  }

  bool ListReplaced() {
    return WaitUntil([&] { return ReadFile(List()) != sample_; }, kLoadLimit);
  }

  // In a fresh target and a fresh Vexo: types `typed`, chooses the first row.
  void LookUp(const std::string& typed, const std::string& expected) {
    StartTarget();
    auto vexo = StartVexo();
    TypeIntoActiveWindow(typed);
    ASSERT_EQ(desktop_->Run({"xdotool", "key", "Insert"}), 0);
    EXPECT_EQ(Visible(ReceivedAfterDelivery(expected)), Visible(expected))
        << ReadFile(dir_.Path() / "vexo.log");
    StopWindowed(*vexo);
  }

  fs::path workbook_;
  std::string sample_;
};

TEST_P(VexoLoadListE2eTest, TheWorkbookChosenInTheWindowIsUsedAtOnceAndAfterARestart) {
  StartTarget();
  auto vexo = StartVexo();
  ASSERT_EQ(desktop_->Run({"xdotool", "key", "ctrl+o"}), 0);
  ASSERT_TRUE(WindowAppears("Postcodelijsten van bpost laden")) << desktop_->DescribeWindows();
  // The dialog's file name field has the focus: the path, then Enter.
  ASSERT_EQ(desktop_->Run({"xdotool", "type", "--delay", "10", workbook_.string()}), 0);
  ASSERT_EQ(desktop_->Run({"xdotool", "key", "Return"}), 0);
  ASSERT_TRUE(ListReplaced()) << ReadFile(dir_.Path() / "vexo.log");
  ASSERT_TRUE(WindowGone("Postcodelijsten van bpost laden")) << desktop_->DescribeWindows();
  // At once, in the same window: a postcode that the sample lacks.
  ASSERT_TRUE(desktop_->WaitForActiveProcess(vexo->Pid(), kWindowLimit))
      << desktop_->DescribeWindows();
  TypeIntoActiveWindow("6120");
  ASSERT_EQ(desktop_->Run({"xdotool", "key", "Insert"}), 0);
  EXPECT_EQ(Visible(ReceivedAfterDelivery("6120\tCour-Sur-Heure")), Visible("6120\tCour-Sur-Heure"));
  StopWindowed(*vexo);
  // And the next time Vexo starts: a name that the sample lacks.
  LookUp("Jamiou", "6120\tJamioulx");
  EXPECT_FALSE(fs::exists(dir_.Path() / "data" / "vexo" / "Vexo.lst"));
}

TEST_P(VexoLoadListE2eTest, AWorkbookGivenAtStartLoadsTheSameWay) {
  {
    StartTarget();
    auto vexo = StartVexo({workbook_.string()});
    ASSERT_TRUE(ListReplaced()) << ReadFile(dir_.Path() / "vexo.log");
    StopWindowed(*vexo);
  }
  LookUp("Jamiou", "6120\tJamioulx");
}

TEST_P(VexoLoadListE2eTest, ADamagedWorkbookLeavesTheListInUseAndSaysWhy) {
  const std::string workbook = ReadFile(workbook_);
  const fs::path damaged = dir_.Path() / "kapot.xls";
  {
    std::ofstream out(damaged, std::ios::binary);
    out << workbook.substr(0, workbook.size() / 3);
  }
  StartTarget();
  auto vexo = StartVexo();
  // Handed to the running Vexo, as a second start with the file does.
  auto second = desktop_->Start({(dir_.Path() / "Vexo").string(), damaged.string()});
  ASSERT_TRUE(WindowAppears("Vexo")) << desktop_->DescribeWindows();
  EXPECT_EQ(ReadFile(List()), sample_);
  ASSERT_EQ(desktop_->Run({"xdotool", "key", "Return"}), 0);  // OK
  // The message is Vexo's own window: the lookup window must be back in front.
  ASSERT_TRUE(WindowGone("Vexo")) << desktop_->DescribeWindows();
  ASSERT_TRUE(desktop_->WaitForActiveProcess(vexo->Pid(), kWindowLimit))
      << desktop_->DescribeWindows();
  TypeIntoActiveWindow("1000");
  ASSERT_EQ(desktop_->Run({"xdotool", "key", "Insert"}), 0);
  EXPECT_EQ(Visible(ReceivedAfterDelivery("1000\tBRUSSEL")), Visible("1000\tBRUSSEL"))
      << ReadFile(dir_.Path() / "vexo.log") << desktop_->DescribeWindows();
  EXPECT_EQ(ReadFile(List()), sample_);
}

INSTANTIATE_TEST_SUITE_P(Keyboards, VexoLoadListE2eTest, ::testing::Values(Keyboard{"be", false}),
                         KeyboardName);

}  // namespace
}  // namespace vexo::e2e
