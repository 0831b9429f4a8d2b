// Vexo on native Wayland, end to end: a headless sway, a Qt line edit on
// Qt's Wayland platform as the application used before, and the real Vexo.
// A row is looked up with keys typed through a virtual keyboard, chosen with
// Insert or a double-click, and must arrive in the line edit exactly, typed
// by Vexo's own virtual keyboard. Vexo's window must be gone meanwhile (sway
// has no minimise) and come back when Vexo is started again. Further cases
// check where rows go: the application used last, never a window that takes
// the focus meanwhile, the clipboard when there is nowhere to type; and that
// Vexo tells sway from other compositors at start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Desktop.h"
#include "support/ListFileBuilder.h"
#include "support/TempDir.h"
#include "wayland/CompositorName.h"

namespace vexo::e2e {
namespace {

namespace fs = std::filesystem;

// sway refuses to run as root; CI runs the tests as root.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// Where the test places Vexo's window, and its first row inside, in pixels.
// The window's Wayland app_id: the id of its desktop entry.
constexpr char kVexoAppId[] = VEXO_APP_ID;
constexpr int kVexoX = 100;
constexpr int kVexoY = 100;
constexpr int kFirstRowX = 120 / 15 + 20;
constexpr int kFirstRowY = 600 / 15 + 8;
constexpr int kBelowTheRowsY = 600 / 15 + 100;
constexpr char kLongRow[] = "9572\tSint-Martens-Lierde-en-Sint-Maria-Oudenhove";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Visible(std::string text) {
  for (std::size_t at = 0; (at = text.find('\t', at)) != std::string::npos;)
    text.replace(at, 1, "<TAB>");
  return text;
}

// Runs a tool to its end with the session's environment; its exit code.
int RunTool(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDOUT_FILENO);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A headless sway of its own, with a keyboard and a mouse.
class Sway {
 public:
  explicit Sway(const fs::path& dir) : runtime_(dir / "run") {
    fs::create_directories(runtime_);
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    std::ofstream(runtime_ / "config") << "xwayland disable\n"
                                          "default_border none\n"
                                          "default_floating_border none\n"
                                          "for_window [title=\".*\"] floating enable\n";
    std::vector<std::string> argv = {"sway", "-c", (runtime_ / "config").string()};
    if (geteuid() == 0) {
      if (chown(runtime_.c_str(), kNobody, kNogroup) != 0) throw std::runtime_error("chown failed");
      argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    fs::permissions(runtime_, fs::perms::owner_all);
    sway_ = std::make_unique<Process>(
        argv,
        std::map<std::string, std::string>{{"XDG_RUNTIME_DIR", runtime_.string()},
                                           {"HOME", runtime_.string()},
                                           {"WLR_BACKENDS", "headless"},
                                           {"WLR_LIBINPUT_NO_DEVICES", "1"},
                                           {"WLR_RENDERER", "pixman"},
                                           {"WAYLAND_DISPLAY", ""},
                                           {"DISPLAY", ""}},
        dir / "sway.log");
    if (!WaitUntil([&] { return FindSockets(); }, 10s)) throw std::runtime_error("sway did not start");
    devices_ = std::make_unique<Process>(std::vector<std::string>{VEXO_SWAY_SEAT_DEVICES},
                                         Environment(), dir / "devices.log");
    if (!WaitUntil([&] { return ReadAll(dir / "devices.log").find("ready") != std::string::npos; },
                   10s))
      throw std::runtime_error("no keyboard and mouse: " + ReadAll(dir / "devices.log"));
  }

  std::map<std::string, std::string> Environment() const {
    return {{"XDG_RUNTIME_DIR", runtime_.string()},
            {"WAYLAND_DISPLAY", display_},
            {"SWAYSOCK", ipc_},
            {"XDG_SESSION_TYPE", "wayland"},
            {"DISPLAY", ""}};
  }

  // Whether the window with the keyboard focus belongs to `appId`.
  bool Focused(const std::string& appId) const {
    return Command("[con_id=__focused__ app_id=\"^" + appId + "$\"] nop") == 0;
  }
  // Whether the window with the keyboard focus belongs to the process.
  bool FocusedProcess(pid_t pid) const {
    return Command("[con_id=__focused__ pid=" + std::to_string(pid) + "] nop") == 0;
  }
  // Whether sway shows a window of `appId` at all.
  bool Shown(const std::string& appId) const {
    return Command("[app_id=\"^" + appId + "$\"] nop") == 0;
  }
  int Command(const std::string& command) const {
    return RunTool({"swaymsg", "-q", command}, Environment());
  }

 private:
  bool FindSockets() {
    for (const auto& entry : fs::directory_iterator(runtime_)) {
      const std::string name = entry.path().filename().string();
      if (!entry.is_socket()) continue;
      if (name.rfind("wayland-", 0) == 0) display_ = name;
      if (name.rfind("sway-ipc.", 0) == 0) ipc_ = entry.path().string();
    }
    return !display_.empty() && !ipc_.empty();
  }

  fs::path runtime_;
  std::string display_;
  std::string ipc_;
  std::unique_ptr<Process> sway_;
  std::unique_ptr<Process> devices_;
};

enum class Choose { Insert, DoubleClick };

struct Lookup {
  const char* typed;     // what the user types into Vexo
  const char* expected;  // what the application used before receives
  Choose choose;
};

// Per case: a sway of its own, Vexo beside its list, and one core kept busy
// as on a loaded machine.
class SwaySession : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"sway", "swaymsg", "wtype", "setpriv", "wl-paste"}) {
      if (FindOnPath(tool).empty()) GTEST_SKIP() << tool << " is not installed";
    }
    fs::copy_file(VEXO_SWAY_PROGRAM, dir_.Path() / "Vexo");
    dir_.Write("Vexo.lst", test::EndToEndList());
    sway_ = std::make_unique<Sway>(dir_.Path());
    load_ = std::make_unique<Process>(std::vector<std::string>{"sh", "-c", "while :; do :; done"},
                                      std::map<std::string, std::string>{});
  }

  std::string VexoPath() const { return (dir_.Path() / "Vexo").string(); }
  std::string Log() const { return ReadAll(dir_.Path() / "vexo.log"); }
  fs::path Output(const std::string& name) const { return dir_.Path() / (name + ".txt"); }

  // Vexo chooses its platform by itself: nothing tells it to use Wayland.
  std::unique_ptr<Process> StartVexo() {
    auto vexo = std::make_unique<Process>(std::vector<std::string>{VexoPath()},
                                          Env({{"QT_QPA_PLATFORM", ""}}), dir_.Path() / "vexo.log");
    EXPECT_TRUE(WaitUntil([&] { return sway_->Focused(kVexoAppId); }, 10s)) << Log();
    return vexo;
  }

  // Starting Vexo again brings the running window back and ends.
  void Summon() {
    EXPECT_EQ(RunTool({VexoPath()}, Env({{"QT_QPA_PLATFORM", ""}})), 0);
    EXPECT_TRUE(WaitUntil([&] { return sway_->Focused(kVexoAppId); }, 5s))
        << "the window did not come back";
  }

  // A recording line edit of its own, started and focused.
  std::unique_ptr<Process> StartApplication(const std::string& name,
                                            std::vector<std::string> options = {}) {
    std::vector<std::string> argv = {VEXO_SWAY_TARGET, Output(name).string()};
    argv.insert(argv.end(), options.begin(), options.end());
    auto application = std::make_unique<Process>(argv, Env({{"QT_QPA_PLATFORM", "wayland"}}),
                                                 dir_.Path() / (name + ".log"));
    EXPECT_TRUE(WaitUntil([&] { return sway_->FocusedProcess(application->Pid()); }, 10s));
    return application;
  }

  std::string Clipboard() const {
    const fs::path copy = dir_.Path() / "clipboard.txt";
    RunTool({"sh", "-c", "wl-paste --no-newline > '" + copy.string() + "'"}, Env({}));
    return ReadAll(copy);
  }

  std::map<std::string, std::string> Env(std::map<std::string, std::string> extra) const {
    std::map<std::string, std::string> env = sway_->Environment();
    // Sanitizer builds: see lsan.supp.
    env["LSAN_OPTIONS"] = "suppressions=" VEXO_SWAY_LSAN_SUPPRESSIONS;
    for (auto& [name, value] : extra) env[name] = value;
    return env;
  }

  void Type(const std::vector<std::string>& wtypeArgs) {
    // A pause before the first key: wtype's keymap must be in place.
    std::vector<std::string> argv = {"wtype", "-s", "150"};
    argv.insert(argv.end(), wtypeArgs.begin(), wtypeArgs.end());
    ASSERT_EQ(RunTool(argv, Env({})), 0);
  }

  test::TempDir dir_;
  std::unique_ptr<Sway> sway_;
  std::unique_ptr<Process> load_;
};

class SwayE2eTest : public SwaySession, public testing::WithParamInterface<Lookup> {};

TEST_P(SwayE2eTest, ChosenRowArrivesInTheApplicationUsedBefore) {
  const Lookup& lookup = GetParam();
  const fs::path received = dir_.Path() / "received.txt";
  Process target({VEXO_SWAY_TARGET, received.string()}, Env({{"QT_QPA_PLATFORM", "wayland"}}),
                 dir_.Path() / "target.log");
  ASSERT_TRUE(WaitUntil([&] { return sway_->Focused("vexo_e2e_target"); }, 10s));

  auto vexo = StartVexo();

  Type({lookup.typed});
  if (lookup.choose == Choose::Insert) {
    Type({"-k", "Insert"});
  } else {
    ASSERT_EQ(sway_->Command("[app_id=\"^" + std::string(kVexoAppId) + "$\"] move position " +
                             std::to_string(kVexoX) + " " +
                             std::to_string(kVexoY)),
              0);
    ASSERT_EQ(sway_->Command("seat seat0 cursor set " + std::to_string(kVexoX + kFirstRowX) + " " +
                             std::to_string(kVexoY + kFirstRowY)),
              0);
    for (int click = 0; click < 2; ++click) {
      ASSERT_EQ(sway_->Command("seat seat0 cursor press button1"), 0);
      ASSERT_EQ(sway_->Command("seat seat0 cursor release button1"), 0);
    }
  }

  const std::string expected = lookup.expected;
  WaitUntil([&] { return ReadAll(received) == expected; }, 5s);
  std::this_thread::sleep_for(300ms);  // nothing may follow
  EXPECT_EQ(Visible(ReadAll(received)), Visible(expected)) << ReadAll(dir_.Path() / "vexo.log");

  // The window went away, so the line edit has the focus back.
  EXPECT_FALSE(sway_->Shown(kVexoAppId));
  EXPECT_TRUE(sway_->Focused("vexo_e2e_target"));
  // A second start brings it back and ends.
  Summon();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SwayE2eTest,
    testing::Values(Lookup{"7190", "7190\tÉcaussinnes", Choose::Insert},
                    Lookup{"Liè", "4000\tLiège", Choose::Insert},
                    Lookup{"7190", "7190\tÉcaussinnes", Choose::DoubleClick},
                    Lookup{"Liè", "4000\tLiège", Choose::DoubleClick}),
    [](const testing::TestParamInfo<Lookup>& param) {
      return std::string(param.param.choose == Choose::Insert ? "Insert" : "DoubleClick") +
             std::to_string(param.index);
    });

class SwayDeliveryE2eTest : public SwaySession {
 protected:
  void DoubleClickInVexo(int x, int y) {
    ASSERT_EQ(sway_->Command("[app_id=\"^" + std::string(kVexoAppId) + "$\"] move position " +
                             std::to_string(kVexoX) + " " + std::to_string(kVexoY)),
              0);
    ASSERT_EQ(sway_->Command("seat seat0 cursor set " + std::to_string(kVexoX + x) + " " +
                             std::to_string(kVexoY + y)),
              0);
    for (int click = 0; click < 2; ++click) {
      ASSERT_EQ(sway_->Command("seat seat0 cursor press button1"), 0);
      ASSERT_EQ(sway_->Command("seat seat0 cursor release button1"), 0);
    }
  }
};

TEST_F(SwayDeliveryE2eTest, TheRowGoesToTheApplicationUsedLastNotTheOneVexoStartedFrom) {
  auto first = StartApplication("first");
  auto vexo = StartVexo();
  auto second = StartApplication("second");
  Summon();
  Type({"1000"});
  Type({"-k", "Insert"});
  EXPECT_TRUE(WaitUntil([&] { return ReadAll(Output("second")) == "1000\tBrussel"; }, 5s)) << Log();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(Visible(ReadAll(Output("second"))), Visible("1000\tBrussel"));
  EXPECT_EQ(ReadAll(Output("first")), "") << "the application Vexo was started from";
}

TEST_F(SwayDeliveryE2eTest, AWindowThatTakesTheFocusMidRowGetsNothing) {
  // The application opens a window of its own, which sway focuses, as soon
  // as the first key has arrived.
  auto application = StartApplication("first", {"--grab-after", "1"});
  auto vexo = StartVexo();
  Type({"9572"});
  Type({"-k", "Insert"});
  const std::string row = kLongRow;
  EXPECT_TRUE(WaitUntil(
      [&] { return ReadAll(Output("first")) == row || Log().find("Ctrl+V") != std::string::npos; },
      5s))
      << Log();
  std::this_thread::sleep_for(300ms);
  const std::string typed = ReadAll(Output("first"));
  EXPECT_EQ(ReadAll(dir_.Path() / "first.txt.second"), "") << "the window that took the focus";
  EXPECT_EQ(row.substr(0, typed.size()), typed) << "only a beginning of the row";
  if (typed != row) {
    EXPECT_EQ(Visible(Clipboard()), Visible(row));
    EXPECT_NE(Log().find("het venster verloor de focus"), std::string::npos) << Log();
  } else {
    // Typing ended before the other window was there: nothing to check.
    std::cout << "note: the row was typed whole before the focus moved\n";
  }
}

TEST_F(SwayDeliveryE2eTest, ADoubleClickBelowTheRowsSendsNothing) {
  auto application = StartApplication("first");
  auto vexo = StartVexo();
  Type({"1000"});
  DoubleClickInVexo(kFirstRowX, kBelowTheRowsY);
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(ReadAll(Output("first")), "");
  EXPECT_TRUE(sway_->Focused(kVexoAppId)) << "Vexo stays";
  EXPECT_EQ(Log().find("Vexo heeft"), std::string::npos) << Log();
}

TEST_F(SwayDeliveryE2eTest, ARowWithNowhereToGoIsOnTheClipboardAndTheNoticeSaysWhy) {
  auto application = StartApplication("first");
  auto vexo = StartVexo();
  Type({"1000"});
  // The application the row was meant for closes while Vexo is open.
  application->Stop();
  Type({"-k", "Insert"});
  EXPECT_TRUE(WaitUntil([&] { return Log().find("Ctrl+V") != std::string::npos; }, 5s)) << Log();
  EXPECT_NE(Log().find("Vexo heeft niets getypt: het vorige venster kreeg de focus niet terug"),
            std::string::npos)
      << Log();
  EXPECT_EQ(Visible(Clipboard()), Visible("1000\tBrussel"));
}

// The session's variables in this process, as a program that sway started
// has them, until the end of the scope.
class SessionEnvironment {
 public:
  explicit SessionEnvironment(const std::map<std::string, std::string>& env) {
    for (const auto& [name, value] : env) {
      const char* before = std::getenv(name.c_str());
      saved_.emplace_back(name,
                          before != nullptr ? std::optional<std::string>(before) : std::nullopt);
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
  ~SessionEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  SessionEnvironment(const SessionEnvironment&) = delete;
  SessionEnvironment& operator=(const SessionEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Vexo knows at start that sway has no minimise, by sway's IPC socket: only
// when the process that serves it also serves the Wayland display.
TEST_F(SwaySession, SwayIsRecognisedByItsOwnSocketOnly) {
  SessionEnvironment session(sway_->Environment());
  EXPECT_EQ(wayland::CompositorName(), "sway");

  // A socket that another process serves: say, a compositor started inside
  // sway inherits sway's SWAYSOCK. The test plays that process.
  const fs::path other = dir_.Path() / "other.sock";
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(other.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, other.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  struct Case {
    const char* why;
    std::string swaySocket;
    bool set;
  };
  const Case cases[] = {{"another process's socket", other.string(), true},
                        {"no socket there", (dir_.Path() / "gone.sock").string(), true},
                        {"an empty SWAYSOCK", "", true},
                        {"no SWAYSOCK", "", false}};
  for (const Case& c : cases) {
    if (c.set) {
      setenv("SWAYSOCK", c.swaySocket.c_str(), 1);
    } else {
      unsetenv("SWAYSOCK");
    }
    EXPECT_EQ(wayland::CompositorName(), "") << c.why;
  }
  close(listener);
}

}  // namespace
}  // namespace vexo::e2e
