// Starts a program on the current X display and measures, from outside it,
// the time until its first window is painted and its resident memory once it
// idles. It watches new top-level windows with the DAMAGE extension: the first
// drawing into a window of the child process (by _NET_WM_PID) is the first paint.
//   vexo-first-paint [--settle-ms N] -- PROGRAM [ARGS...]
// Prints: first_paint_ms=<ms> rss_kb=<kB>
// CLI11 first: Xlib's macros (Success...) would break its enums.
#include <CLI/CLI.hpp>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/Xdamage.h>
// clang-format on
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long WindowPid(Display* display, Window window) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr) {
    if (format == 32 && count == 1) pid = *reinterpret_cast<long*>(data);
    XFree(data);
  }
  return pid;
}

long ResidentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Windows may vanish while we look at them.
int IgnoreXErrors(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  CLI::App cli("Time to the first painted window and idle memory of a program");
  int settleMs = 1500;
  int timeoutMs = 10000;
  std::vector<std::string> command;
  cli.add_option("--settle-ms", settleMs, "Idle time after the first paint before reading memory");
  cli.add_option("--timeout-ms", timeoutMs, "Give up when nothing is painted by then");
  cli.add_option("command", command, "The program and its arguments")->required();
  CLI11_PARSE(cli, argc, argv);

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "vexo-first-paint: cannot open the X display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreXErrors);
  int damageEvent = 0;
  int damageError = 0;
  if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
    std::fprintf(stderr, "vexo-first-paint: the X server has no DAMAGE extension\n");
    return 2;
  }
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> args;
    for (std::string& arg : command) args.push_back(arg.data());
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }

  double firstPaintMs = -1;
  while (firstPaintMs < 0) {
    if (XPending(display) == 0) {
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      const auto waited = Clock::now() - start;
      const int left =
          timeoutMs -
          static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count());
      if (left <= 0 || poll(&fd, 1, left) <= 0) break;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == CreateNotify) {
      // Watched from its creation on, long before the program can draw in it.
      XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
    } else if (event.type == damageEvent + XDamageNotify) {
      const auto* notify = reinterpret_cast<XDamageNotifyEvent*>(&event);
      if (WindowPid(display, notify->drawable) == child) {
        firstPaintMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      } else {
        XDamageSubtract(display, notify->damage, None, None);
      }
    }
  }

  long rss = -1;
  if (firstPaintMs >= 0) {
    usleep(static_cast<useconds_t>(settleMs) * 1000);
    rss = ResidentKilobytes(child);
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  XCloseDisplay(display);
  if (firstPaintMs < 0) {
    std::fprintf(stderr, "vexo-first-paint: no window painted within %d ms\n", timeoutMs);
    return 1;
  }
  std::printf("first_paint_ms=%.1f rss_kb=%ld\n", firstPaintMs, rss);
  return 0;
}
