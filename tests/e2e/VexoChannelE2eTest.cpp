// The real program when someone got to its single-instance channel first,
// without $XDG_RUNTIME_DIR (su, ssh -X): a listener that says nothing, hangs
// up, pretends to be a running copy, answers a byte at a time or floods, or a
// directory made in its place. Whatever they do, Vexo opens its window within
// the answer limit, stays small, and keeps running.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Desktop.h"
#include "qt/SingleInstance.h"
#include "support/ListFileBuilder.h"
#include "support/TempDir.h"

#ifndef VEXO_E2E_PROGRAM
#error "VEXO_E2E_PROGRAM must name the Vexo executable"
#endif
#ifndef VEXO_HOSTILE_PEER
#error "VEXO_HOSTILE_PEER must name the hostile peer program"
#endif

namespace vexo::e2e {
namespace {

namespace fs = std::filesystem;

// Vexo's window is on the screen within this: a normal start plus the answer
// limit, on a loaded machine.
constexpr Millis kWindowLimit = 10s;
// A later start hands over to the running copy and ends within this.
constexpr Millis kHandOverLimit = 5s;
// The most memory Vexo may have used at its peak (VmHWM): it needs about
// 34 MiB here, 61 MiB under AddressSanitizer, whatever the listener does.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kPeakMemoryLimitKiB = 128 * 1024;
#else
constexpr long kPeakMemoryLimitKiB = 64 * 1024;
#endif

bool CanRunAsAnotherUser() {
  return geteuid() == 0 && !FindOnPath("setpriv").empty();
}

// The most memory the process has used so far, from /proc.
long PeakMemoryKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class VexoChannelE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FindOnPath("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
    desktop_ = std::make_unique<Desktop>();
    fs::copy_file(VEXO_E2E_PROGRAM, dir_.Path() / "Vexo");
    dir_.Write("Vexo.lst", test::EndToEndList());
    // Shared like /tmp: everyone may create in it.
    fs::permissions(tmp_.Path(), fs::perms::all | fs::perms::sticky_bit);
    fs::copy_file(VEXO_HOSTILE_PEER, tmp_.Path() / "vexo_hostile_peer");
  }

  // No runtime directory: the channel's place is Vexo's own folder in the
  // shared temporary folder.
  std::map<std::string, std::string> Environment() const {
    return {{"TMPDIR", tmp_.Path().string()}, {"XDG_RUNTIME_DIR", ""}};
  }
  fs::path OwnFolder() const { return tmp_.Path() / ("vexo-" + std::to_string(geteuid())); }

  // Where Vexo on this desktop looks for its running copy (its folder made
  // as Vexo makes it).
  fs::path ChannelPath() const {
    std::map<std::string, std::string> env = Environment();
    env["DISPLAY"] = desktop_->DisplayName();
    std::map<std::string, std::optional<std::string>> before;
    for (const auto& [name, value] : env) {
      const char* old = std::getenv(name.c_str());
      before[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
      setenv(name.c_str(), value.c_str(), 1);
    }
    const fs::path path = SingleInstance::ChannelName().toStdString();
    for (const auto& [name, old] : before) {
      if (old) {
        setenv(name.c_str(), old->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    return path;
  }

  // vexo_hostile_peer listening at the channel's place, as another user or
  // as this one. Another user could not make a socket inside Vexo's private
  // folder: it listens in the shared folder and the test moves it in.
  std::unique_ptr<Process> StartListener(const char* mode, bool anotherUser) {
    const fs::path planted = tmp_.Path() / "planted.socket";
    std::vector<std::string> argv = {(tmp_.Path() / "vexo_hostile_peer").string(), "listen",
                                     planted.string(), mode};
    if (anotherUser) {
      argv.insert(argv.begin(),
                  {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"});
    }
    auto listener = desktop_->Start(argv, dir_.Path() / "listener.log");
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(planted); }, kWindowLimit))
        << ReadFile(dir_.Path() / "listener.log");
    fs::rename(planted, ChannelPath());
    return listener;
  }

  bool WindowShown(pid_t pid) {
    return desktop_->Run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid),
                          "--name", "^Belgische postnummers$"}) == 0;
  }

  // Starts Vexo and checks what every case must hold: its window comes in
  // time, its memory stays small, and it keeps running.
  std::unique_ptr<Process> StartVexoAndCheck(const fs::path& log) {
    const auto start = std::chrono::steady_clock::now();
    auto vexo = desktop_->Start({(dir_.Path() / "Vexo").string()}, log, Environment());
    EXPECT_TRUE(WaitUntil([&] { return WindowShown(vexo->Pid()); }, kWindowLimit))
        << "no window; " << ReadFile(log);
    const auto took = std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - start);
    RecordProperty("WindowAfterMs", std::to_string(took.count()));
    std::this_thread::sleep_for(1s);  // time for a flood to do its harm
    EXPECT_TRUE(vexo->Running()) << "Vexo ended; " << ReadFile(log);
    const long peak = PeakMemoryKiB(vexo->Pid());
    RecordProperty("VmHWM_KiB", std::to_string(peak));
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, kPeakMemoryLimitKiB) << "VmHWM in KiB";
    return vexo;
  }

  std::unique_ptr<Desktop> desktop_;
  test::TempDir dir_;  // Vexo and its list
  test::TempDir tmp_;  // the shared temporary folder
};

struct Hostile {
  const char* mode;
  bool anotherUser;
};

class VexoHostileListenerTest : public VexoChannelE2eTest,
                                public ::testing::WithParamInterface<Hostile> {};

TEST_P(VexoHostileListenerTest, VexoOpensItsWindowAndStaysSmall) {
  if (GetParam().anotherUser && !CanRunAsAnotherUser())
    GTEST_SKIP() << "needs root and setpriv to run as nobody";
  auto listener = StartListener(GetParam().mode, GetParam().anotherUser);
  auto vexo = StartVexoAndCheck(dir_.Path() / "vexo.log");
  EXPECT_TRUE(listener->Running()) << "the listener was not there to the end";
  if (!GetParam().anotherUser) return;  // one of the user's own: not replaced

  // Another user's listener was not taken for a running copy: Vexo took the
  // channel over, and a later start brings its window back.
  ASSERT_EQ(desktop_->Run({"xdotool", "search", "--pid", std::to_string(vexo->Pid()), "--name",
                           "^Belgische postnummers$", "windowminimize", "--sync"}),
            0);
  ASSERT_FALSE(WindowShown(vexo->Pid()));
  auto again =
      desktop_->Start({(dir_.Path() / "Vexo").string()}, dir_.Path() / "again.log", Environment());
  EXPECT_TRUE(WaitUntil([&] { return !again->Running(); }, kHandOverLimit))
      << "the later start did not end";
  EXPECT_TRUE(WaitUntil([&] { return WindowShown(vexo->Pid()); }, kHandOverLimit))
      << "the window did not come back";
}

void PrintTo(const Hostile& hostile, std::ostream* out) {
  *out << hostile.mode << (hostile.anotherUser ? ", as another user" : ", as this user");
}

std::string HostileName(const ::testing::TestParamInfo<Hostile>& info) {
  return std::string(info.param.anotherUser ? "AnotherUser_" : "ThisUser_") + info.param.mode;
}

INSTANTIATE_TEST_SUITE_P(Listeners, VexoHostileListenerTest,
                         ::testing::Values(Hostile{"silent", true}, Hostile{"closes", true},
                                           Hostile{"impostor", true}, Hostile{"slow", true},
                                           Hostile{"flood", true}, Hostile{"silent", false},
                                           Hostile{"slow", false}, Hostile{"flood", false}),
                         HostileName);

// Vexo's own folder in the shared temporary folder was made by someone else,
// or is open to others, or is a link: Vexo does not use it, leaves it as it
// is, says so in one line, and works alone.
struct Squatted {
  const char* what;
  const char* said;
  bool rootOnly;
};

void PrintTo(const Squatted& folder, std::ostream* out) {
  *out << folder.what;
}

class VexoSquattedFolderTest : public VexoChannelE2eTest,
                               public ::testing::WithParamInterface<Squatted> {};

TEST_P(VexoSquattedFolderTest, VexoWorksAloneAndSaysWhy) {
  const Squatted& c = GetParam();
  if (c.rootOnly && geteuid() != 0) GTEST_SKIP() << "needs root to give the folder away";
  const test::TempDir target;
  const fs::path own = OwnFolder();
  if (std::string(c.what) == "link") {
    fs::permissions(target.Path(), fs::perms::owner_all);
    fs::create_directory_symlink(target.Path(), own);
  } else {
    fs::create_directory(own);
    fs::permissions(own, fs::perms::all);
    if (std::string(c.what) == "nobody") {
      fs::permissions(own, fs::perms::owner_all);
      ASSERT_EQ(chown(own.c_str(), 65534, 65534), 0);
    }
  }
  struct stat before {};
  ASSERT_EQ(lstat(own.c_str(), &before), 0);

  auto vexo = StartVexoAndCheck(dir_.Path() / "vexo.log");
  const std::string said = ReadFile(dir_.Path() / "vexo.log");
  EXPECT_NE(said.find("vexo: " + own.string() + " " + c.said +
                      "; deze start kijkt niet of Vexo al draait\n"),
            std::string::npos)
      << said;
  struct stat after {};
  ASSERT_EQ(lstat(own.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_TRUE(fs::is_empty(fs::is_symlink(own) ? target.Path() : own))
      << "Vexo put something there";
}

INSTANTIATE_TEST_SUITE_P(
    Folders, VexoSquattedFolderTest,
    ::testing::Values(Squatted{"nobody", "is van een andere gebruiker (uid 65534)", true},
                      Squatted{"open", "heeft rechten 0777 in plaats van 0700", false},
                      Squatted{"link", "is een symbolische koppeling", false}),
    [](const ::testing::TestParamInfo<Squatted>& folder) {
      return std::string(folder.param.what);
    });

}  // namespace
}  // namespace vexo::e2e
