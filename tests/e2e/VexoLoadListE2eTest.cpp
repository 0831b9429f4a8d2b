// A new user fills Vexo with bpost's list, as they would: Vexo starts on the
// sample that ships with it, the user loads bpost's workbook from the window
// (Ctrl+O and the file dialog) or hands it to Vexo at start (as dragging it
// onto the program does), and then looks up what the sample lacks. A workbook
// that is damaged leaves the list in use and says so. A file far too large
// (a film dropped by mistake) is refused from its size, and a large list loads
// while the window goes on looking up and typing rows.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "E2eFixture.h"

#ifndef VEXO_E2E_PROGRAM
#error "VEXO_E2E_PROGRAM must name the Vexo executable"
#endif
#ifndef VEXO_E2E_SAMPLE_LIST
#error "VEXO_E2E_SAMPLE_LIST must name the sample list the build makes"
#endif
#ifndef VEXO_E2E_MKLST
#error "VEXO_E2E_MKLST must name vexo-mklst"
#endif

extern char** environ;

namespace vexo::e2e {
namespace {

namespace fs = std::filesystem;

constexpr Millis kWindowLimit = 10s;
constexpr Millis kLoadLimit = 10s;

// A Vexo of the test's own with the sample list, in a folder that is the
// user's own: a loaded list goes beside it.
class OwnVexoTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fs::copy_file(VEXO_E2E_PROGRAM, dir_.Path() / "Vexo");
    fs::copy_file(VEXO_E2E_SAMPLE_LIST, List());
    sample_ = ReadFile(List());
  }

  fs::path List() const { return dir_.Path() / "Vexo.lst"; }

  std::unique_ptr<Process> StartVexo(const std::vector<std::string>& files = {}) {
    std::vector<std::string> argv = {(dir_.Path() / "Vexo").string()};
    argv.insert(argv.end(), files.begin(), files.end());
    return StartActive(argv, dir_.Path() / "vexo.log",
                       {{"XDG_DATA_HOME", (dir_.Path() / "data").string()}});
  }

  std::string sample_;
};

class VexoLoadListE2eTest : public OwnVexoTest {
 protected:
  void SetUp() override {
    const char* shared = std::getenv("VEXO_SHARED_DATA");
    if (shared == nullptr || !fs::is_regular_file(fs::path(shared) / "zipcodes_num_fr.xls"))
      GTEST_SKIP() << "VEXO_SHARED_DATA holds no zipcodes_num_fr.xls";
    workbook_ = fs::path(shared) / "zipcodes_num_fr.xls";
    OwnVexoTest::SetUp();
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

// --- Files far larger than a postcode list ----------------------------------

constexpr uint64_t kMiB = uint64_t{1} << 20;
// What a file that cannot be a list may cost, whatever it holds.
constexpr uint64_t kMemoryAllowance = 100 * kMiB;

// The most memory a process has held so far (its high-water mark), in bytes.
uint64_t PeakMemory(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  return 0;
}

// Runs a program to its end: its exit code and the most memory it held.
struct Finished {
  int exitCode = -1;
  uint64_t peakMemory = 0;
};
Finished RunToEnd(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return {};
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return {};
  return {WEXITSTATUS(status), static_cast<uint64_t>(usage.ru_maxrss) * 1024};
}

void WriteZeros(const fs::path& path, uint64_t size) {
  std::ofstream(path, std::ios::binary).close();
  fs::resize_file(path, size);
}

void WriteRandom(const fs::path& path, uint64_t size) {
  std::ofstream out(path, std::ios::binary);
  std::mt19937_64 random(20261214);
  std::vector<uint64_t> block(kMiB / sizeof(uint64_t));
  for (uint64_t written = 0; written < size; written += kMiB) {
    for (uint64_t& word : block) word = random();
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(kMiB));
  }
}

// A CSV just under the size limit, of postcodes that repeat: a sound list
// whose building takes seconds. Each postcode is named Plaats<n>.
void WriteLargeList(const fs::path& path, uint64_t size) {
  std::ofstream out(path, std::ios::binary);
  out << "Postcode;Plaatsnaam\n";
  std::string rows;
  for (int n = 0; n < 9000; ++n)
    rows += std::to_string(1000 + n) + ";Plaats" + std::to_string(n) + "\n";
  for (uint64_t written = 0; written + rows.size() < size; written += rows.size()) out << rows;
}

class VexoLargeFileE2eTest : public OwnVexoTest {
 protected:
  // A second start given `file`, as an "Open with" or a drag onto the
  // program does: it hands the file over and ends at once.
  void HandOver(const fs::path& file) {
    auto second = desktop_->Start({(dir_.Path() / "Vexo").string(), file.string()});
    EXPECT_TRUE(WaitUntil([&] { return !second->Running(); }, 5s))
        << "the second start did not end";
  }

  // How many lookup windows are on the screen.
  int LookupWindows() {
    return desktop_->Run(
        {"sh", "-c", "exit $(xdotool search --name '^Belgische postnummers$' | wc -l)"});
  }
};

// A 300 MB file of zeros named like bpost's workbook, and one of random bytes:
// refused from their size by vexo-mklst and by the running window, which says
// so, stays the only window, costs no memory for it and goes on typing rows.
TEST_P(VexoLargeFileE2eTest, AFileFarTooLargeIsRefusedFromItsSizeAlone) {
  const std::vector<std::pair<fs::path, bool>> files = {
      {dir_.Path() / "zipcodes_num_nl.xls", false}, {dir_.Path() / "zipcodes_num_fr.xlsx", true}};
  StartTarget();
  auto vexo = StartVexo();
  for (const auto& [file, random] : files) {
    SCOPED_TRACE(file.filename().string());
    random ? WriteRandom(file, 300 * kMiB) : WriteZeros(file, 300 * kMiB);

    const fs::path built = dir_.Path() / "built.lst";
    const Finished mklst = RunToEnd({VEXO_E2E_MKLST, "-o", built.string(), file.string()});
    EXPECT_NE(mklst.exitCode, 0);
    EXPECT_FALSE(fs::exists(built));
    EXPECT_LT(mklst.peakMemory, kMemoryAllowance) << "vexo-mklst";

    ASSERT_TRUE(desktop_->WaitForActiveProcess(vexo->Pid(), kWindowLimit));
    const uint64_t before = PeakMemory(vexo->Pid());
    const auto asked = std::chrono::steady_clock::now();
    HandOver(file);
    ASSERT_TRUE(WaitUntil(
        [&] {
          return desktop_->Run({"xdotool", "search", "--onlyvisible", "--name", "^Vexo$"}) == 0;
        },
        kWindowLimit))
        << "no message" << desktop_->DescribeWindows();
    std::printf("refused %s after %lld ms\n", file.filename().c_str(),
                static_cast<long long>(std::chrono::duration_cast<Millis>(
                                           std::chrono::steady_clock::now() - asked)
                                           .count()));
    EXPECT_EQ(LookupWindows(), 1) << desktop_->DescribeWindows();
    EXPECT_LT(PeakMemory(vexo->Pid()) - before, kMemoryAllowance) << "Vexo";
    EXPECT_EQ(ReadFile(List()), sample_);
    ASSERT_EQ(desktop_->Run({"xdotool", "key", "Return"}), 0);  // the message's OK
    fs::remove(file);
  }
  ASSERT_TRUE(desktop_->WaitForActiveProcess(vexo->Pid(), kWindowLimit))
      << desktop_->DescribeWindows();
  TypeIntoActiveWindow("1000");
  ASSERT_EQ(desktop_->Run({"xdotool", "key", "Insert"}), 0);
  EXPECT_EQ(Visible(ReceivedAfterDelivery("1000\tBRUSSEL")), Visible("1000\tBRUSSEL"))
      << ReadFile(dir_.Path() / "vexo.log");
}

// A list just under the size limit takes seconds to build: meanwhile the
// window looks up in the list in use and types the row, and the new list is
// used once it is whole.
TEST_P(VexoLargeFileE2eTest, TheWindowTypesRowsWhileALargeListLoads) {
  const fs::path file = dir_.Path() / "groot.csv";
  WriteLargeList(file, 63 * kMiB);
  StartTarget();
  auto vexo = StartVexo();
  const uint64_t before = PeakMemory(vexo->Pid());
  HandOver(file);
  ASSERT_TRUE(desktop_->WaitForActiveProcess(vexo->Pid(), kWindowLimit))
      << desktop_->DescribeWindows();
  TypeIntoActiveWindow("1000");
  ASSERT_EQ(desktop_->Run({"xdotool", "key", "Insert"}), 0);
  bool loadedBeforeTheRow = true;
  WaitUntil(
      [&] {
        if (Received() != "1000\tBRUSSEL") return false;
        loadedBeforeTheRow = ReadFile(List()) != sample_;
        return true;
      },
      kDeliveryLimit);
  EXPECT_EQ(Visible(Received()), Visible("1000\tBRUSSEL")) << ReadFile(dir_.Path() / "vexo.log");
  EXPECT_FALSE(loadedBeforeTheRow) << "the row waited for the load";
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(List()) != sample_; }, 60s));
  EXPECT_LT(PeakMemory(vexo->Pid()) - before, 4 * fs::file_size(file) + 16 * kMiB);
  EXPECT_EQ(LookupWindows(), 1) << desktop_->DescribeWindows();
  StopWindowed(*vexo);

  StartTarget();
  vexo = StartVexo();
  TypeIntoActiveWindow("1000");
  ASSERT_EQ(desktop_->Run({"xdotool", "key", "Insert"}), 0);
  EXPECT_EQ(Visible(ReceivedAfterDelivery("1000\tPlaats0")), Visible("1000\tPlaats0"));
}

INSTANTIATE_TEST_SUITE_P(Keyboards, VexoLargeFileE2eTest, ::testing::Values(Keyboard{"be", false}),
                         KeyboardName);

INSTANTIATE_TEST_SUITE_P(Keyboards, VexoLoadListE2eTest, ::testing::Values(Keyboard{"be", false}),
                         KeyboardName);

}  // namespace
}  // namespace vexo::e2e
