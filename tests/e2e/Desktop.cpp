#include "Desktop.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace vexo::e2e {

namespace {

// Polling step of every wait in the tests.
constexpr Millis kPollStep = 10ms;
// Xvfb and openbox come up within a second or two even on a loaded machine.
constexpr Millis kServerStartLimit = 10s;
// Grace period for a child to end after SIGTERM before it is killed.
constexpr Millis kStopGrace = 2s;

int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::filesystem::path& logPath, int keepFd) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  // Child: its own process group, and it ends with the test even when the
  // test itself is killed.
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
  int out =
      open(logPath.empty() ? "/dev/null" : logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (out >= 0) {
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
  }
  int devNull = open("/dev/null", O_RDONLY);
  if (devNull >= 0) dup2(devNull, STDIN_FILENO);
  for (int fd = 3; fd < 1024; ++fd) {
    if (fd != keepFd) close(fd);
  }
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

}  // namespace

bool WaitUntil(const std::function<bool()>& done, Millis limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(kPollStep);
  }
  return true;
}

Process::Process(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& env,
                 const std::filesystem::path& logPath, int keepFd)
    : pid_(Spawn(argv, env, logPath, keepFd)) {
  if (pid_ < 0) throw std::runtime_error("fork failed for " + argv.at(0));
}

Process::~Process() {
  Stop();
}

bool Process::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    return false;
  }
  return true;
}

void Process::Stop() {
  if (!Running()) return;
  kill(pid_, SIGTERM);
  if (!WaitUntil([&] { return !Running(); }, kStopGrace)) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
}

std::filesystem::path FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::filesystem::path candidate =
        std::filesystem::path(dirs.substr(start, end - start)) / program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

struct Desktop::X {
  Display* display = nullptr;
  ~X() {
    if (display != nullptr) XCloseDisplay(display);
  }
  unsigned long Property(Window window, const char* name, Atom type) const {
    Atom atom = XInternAtom(display, name, False);
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned long value = 0;
    if (XGetWindowProperty(display, window, atom, 0, 1, False, type, &actualType, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && format == 32 && count == 1) {
      value = reinterpret_cast<unsigned long*>(data)[0];
    }
    if (data != nullptr) XFree(data);
    return value;
  }
};

Desktop::Desktop(WindowManager manager) : x_(std::make_unique<X>()) {
  // Xvfb picks a free display number itself and writes it to the pipe.
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  xvfb_ = std::make_unique<Process>(
      std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                               "1024x768x24", "-dpi", "96", "-nolisten", "tcp"},
      std::map<std::string, std::string>{}, std::filesystem::path{}, fds[1]);
  close(fds[1]);
  std::string number;
  pollfd ready{fds[0], POLLIN, 0};
  auto end = std::chrono::steady_clock::now() + kServerStartLimit;
  while (number.empty() || number.back() != '\n') {
    auto left = std::chrono::duration_cast<Millis>(end - std::chrono::steady_clock::now());
    char c = 0;
    if (left <= 0ms || poll(&ready, 1, static_cast<int>(left.count())) <= 0 ||
        read(fds[0], &c, 1) != 1) {
      break;
    }
    number.push_back(c);
  }
  close(fds[0]);
  if (number.empty() || number.back() != '\n') throw std::runtime_error("Xvfb did not start");
  number.pop_back();
  display_ = ":" + number;

  XSetErrorHandler(IgnoreXError);
  x_->display = XOpenDisplay(display_.c_str());
  if (x_->display == nullptr) throw std::runtime_error("cannot open display " + display_);

  if (manager == WindowManager::I3) {
    // No bar and no start-up programs: only the tiling and focus rules.
    i3Config_ = std::filesystem::temp_directory_path() /
                ("vexo-e2e-i3-" + std::to_string(getpid()) + "-" + number + ".conf");
    std::FILE* config = std::fopen(i3Config_.c_str(), "w");
    if (config == nullptr) throw std::runtime_error("cannot write " + i3Config_.string());
    std::fputs("font pango:DejaVu Sans 9\nfocus_on_window_activation focus\n", config);
    std::fclose(config);
    openbox_ = Start({"i3", "-c", i3Config_.string()});
  } else {
    openbox_ = Start({"openbox", "--sm-disable"});
  }
  Window root = DefaultRootWindow(x_->display);
  if (!WaitUntil([&] { return x_->Property(root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) != 0; },
                 kServerStartLimit)) {
    throw std::runtime_error("the window manager did not start");
  }
}

Desktop::~Desktop() {
  openbox_.reset();
  if (!i3Config_.empty()) std::filesystem::remove(i3Config_);
  x_.reset();
  xvfb_.reset();
}

std::map<std::string, std::string> Desktop::Environment() const {
  return {{"DISPLAY", display_}, {"QT_QPA_PLATFORM", "xcb"}};
}

std::unique_ptr<Process> Desktop::Start(const std::vector<std::string>& argv,
                                        const std::filesystem::path& logPath,
                                        const std::map<std::string, std::string>& extraEnv) {
  std::map<std::string, std::string> env = Environment();
  for (const auto& [name, value] : extraEnv) env[name] = value;
  return std::make_unique<Process>(argv, env, logPath);
}

int Desktop::Run(const std::vector<std::string>& argv) {
  pid_t pid = Spawn(argv, Environment(), {}, -1);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

uint64_t Desktop::ActiveWindow() const {
  return x_->Property(DefaultRootWindow(x_->display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
}

long Desktop::WindowPid(uint64_t window) const {
  if (window == 0) return -1;
  return static_cast<long>(x_->Property(window, "_NET_WM_PID", XA_CARDINAL));
}

bool Desktop::WaitForActiveProcess(pid_t pid, Millis limit) const {
  return WaitUntil([&] { return WindowPid(ActiveWindow()) == pid; }, limit);
}

std::vector<unsigned long> Desktop::ManagedWindows() const {
  std::vector<unsigned long> windows;
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom stacking = XInternAtom(x_->display, "_NET_CLIENT_LIST_STACKING", False);
  if (XGetWindowProperty(x_->display, DefaultRootWindow(x_->display), stacking, 0, 1024, False,
                         XA_WINDOW, &actualType, &format, &count, &after, &data) == Success &&
      data != nullptr && format == 32) {
    const auto* list = reinterpret_cast<const unsigned long*>(data);
    windows.assign(list, list + count);
  }
  if (data != nullptr) XFree(data);
  return windows;
}

bool Desktop::WaitUntilNotActive(pid_t pid, Millis limit) const {
  return WaitUntil([&] { return WindowPid(ActiveWindow()) != pid; }, limit);
}

bool Desktop::WaitForNoWindowOf(pid_t pid, Millis limit) const {
  return WaitUntil(
      [&] {
        for (unsigned long window : ManagedWindows()) {
          if (WindowPid(window) == pid) return false;
        }
        return true;
      },
      limit);
}

std::string Desktop::DescribeWindows() const {
  Display* display = x_->display;
  std::ostringstream out;
  const std::vector<unsigned long> windows = ManagedWindows();
  for (auto window = windows.rbegin(); window != windows.rend(); ++window) {  // front first
    char* name = nullptr;
    XFetchName(display, *window, &name);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, *window, &attributes);
    constexpr const char* kMapStates[] = {"unmapped", "unviewable", "viewable"};
    const long wmState = static_cast<long>(
        x_->Property(*window, "WM_STATE", XInternAtom(display, "WM_STATE", False)));
    out << "0x" << std::hex << *window << std::dec << " pid " << WindowPid(*window) << " "
        << kMapStates[std::clamp(attributes.map_state, 0, 2)]
        << (wmState == IconicState ? " iconic " : " ")
        << (name != nullptr ? name : "(no name)") << "\n";
    if (name != nullptr) XFree(name);
  }
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  out << "active 0x" << std::hex << ActiveWindow() << ", focus 0x" << focus << std::dec;
  char keys[32] = {};
  XQueryKeymap(display, keys);
  out << ", keys down:";
  for (int keycode = 0; keycode < 256; ++keycode) {
    if ((keys[keycode / 8] >> (keycode % 8)) & 1) out << " " << keycode;
  }
  // A keyboard another client has grabbed: the window manager's own, while
  // it cycles windows or waits in a key chain, keeps it from changing focus.
  const int grab = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync,
                                 GrabModeAsync, CurrentTime);
  if (grab == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
  XSync(display, False);
  out << (grab == AlreadyGrabbed ? ", the keyboard grabbed by another client" : "") << "\n";
  return out.str();
}

Rect Desktop::WindowRect(uint64_t window) const {
  XWindowAttributes attributes{};
  Rect rect;
  if (XGetWindowAttributes(x_->display, window, &attributes) == 0) return rect;
  Window child = 0;
  XTranslateCoordinates(x_->display, window, DefaultRootWindow(x_->display), 0, 0, &rect.x, &rect.y,
                        &child);
  rect.width = attributes.width;
  rect.height = attributes.height;
  return rect;
}

bool Desktop::CapsLockOn() const {
  XkbStateRec state{};
  XkbGetState(x_->display, XkbUseCoreKbd, &state);
  return (state.locked_mods & LockMask) != 0;
}

std::vector<unsigned long> Desktop::KeyboardMap() const {
  int minKeycode = 0, maxKeycode = 0, perKeycode = 0;
  XDisplayKeycodes(x_->display, &minKeycode, &maxKeycode);
  KeySym* syms = XGetKeyboardMapping(x_->display, static_cast<KeyCode>(minKeycode),
                                     maxKeycode - minKeycode + 1, &perKeycode);
  std::vector<unsigned long> map;
  if (syms == nullptr) return map;
  map.assign(syms, syms + (maxKeycode - minKeycode + 1) * perKeycode);
  XFree(syms);
  return map;
}

}  // namespace vexo::e2e
