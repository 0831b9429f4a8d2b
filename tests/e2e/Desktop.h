#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A private X desktop for end-to-end tests: Xvfb on a free display, the
// openbox window manager, and the processes started on it.
namespace vexo::e2e {

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;

// Polls `done` every few milliseconds until it holds or `limit` has passed.
bool WaitUntil(const std::function<bool()>& done, Millis limit);

// A child process, ended (SIGTERM, then SIGKILL) when the object dies.
class Process {
 public:
  // Output goes to `logPath` when given, otherwise to /dev/null. `keepFd`
  // stays open in the child.
  Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
          const std::filesystem::path& logPath = {}, int keepFd = -1);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t Pid() const { return pid_; }
  bool Running();
  void Stop();

 private:
  pid_t pid_ = -1;
};

// Where a program lies on $PATH; empty when it is not installed.
std::filesystem::path FindOnPath(const std::string& program);

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The window manager of the desktop: openbox stacks and iconifies windows;
// i3 tiles them and has no minimised state at all.
enum class WindowManager { Openbox, I3 };

class Desktop {
 public:
  // Starts Xvfb and the window manager; throws when either fails to come up.
  explicit Desktop(WindowManager manager = WindowManager::Openbox);
  ~Desktop();

  const std::string& DisplayName() const { return display_; }
  std::map<std::string, std::string> Environment() const;

  // `extraEnv` adds to or overrides the desktop's environment.
  std::unique_ptr<Process> Start(const std::vector<std::string>& argv,
                                 const std::filesystem::path& logPath = {},
                                 const std::map<std::string, std::string>& extraEnv = {});
  // Runs a tool such as xdotool or setxkbmap to its end; returns its exit code.
  int Run(const std::vector<std::string>& argv);

  // The active window (_NET_ACTIVE_WINDOW) and the process that owns it.
  uint64_t ActiveWindow() const;
  long WindowPid(uint64_t window) const;
  bool WaitForActiveProcess(pid_t pid, Millis limit) const;
  // True when the process's window stops being the active one within `limit`.
  bool WaitUntilNotActive(pid_t pid, Millis limit) const;
  // Until the window manager manages no window of the process: the next
  // program then starts on a desktop that has caught up with the last one.
  bool WaitForNoWindowOf(pid_t pid, Millis limit) const;
  // The managed windows front to back with their processes and names, the
  // active window and the input focus: said when a window is not where a
  // test expected it.
  std::string DescribeWindows() const;
  // The window's inside, in root coordinates.
  Rect WindowRect(uint64_t window) const;
  bool CapsLockOn() const;
  // The whole core keyboard map, to compare before and after.
  std::vector<unsigned long> KeyboardMap() const;

 private:
  // _NET_CLIENT_LIST_STACKING: the managed windows, back to front.
  std::vector<unsigned long> ManagedWindows() const;

  struct X;
  std::unique_ptr<X> x_;
  std::string display_;
  std::unique_ptr<Process> xvfb_;
  std::unique_ptr<Process> openbox_;  // the window manager, whichever it is
  std::filesystem::path i3Config_;
};

}  // namespace vexo::e2e
