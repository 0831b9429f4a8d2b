// What a real X window manager says about itself (EWMH), as Vexo reads it at
// start to decide how its window steps aside: openbox lists minimising, i3
// names itself and lists no minimising. A check window left behind by a window
// manager that has gone names nobody.
#include <gtest/gtest.h>

#include <optional>

#include "Desktop.h"
#include "x11/WindowManagerInfo.h"

// Xlib last: its macros (None, Bool, Status) clash with gtest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vexo::e2e {
namespace {

// The test's own connection to the desktop.
class Connection {
 public:
  explicit Connection(const std::string& name) : display_(XOpenDisplay(name.c_str())) {}
  ~Connection() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Display* get() const { return display_; }
  Window Root() const { return DefaultRootWindow(display_); }
  Atom Intern(const char* name) const { return XInternAtom(display_, name, False); }
  bool HasProperty(Window window, const char* name) const {
    int count = 0;
    Atom* atoms = XListProperties(display_, window, &count);
    bool found = false;
    for (int i = 0; i < count; ++i) found = found || atoms[i] == Intern(name);
    if (atoms != nullptr) XFree(atoms);
    return found;
  }
  void SetWindowProperty(Window on, const char* name, Window value) const {
    XChangeProperty(display_, on, Intern(name), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
    XSync(display_, False);
  }

 private:
  Display* display_;
};

bool Installed(WindowManager manager) {
  return !FindOnPath("Xvfb").empty() &&
         !FindOnPath(manager == WindowManager::I3 ? "i3" : "openbox").empty();
}

// The window manager's hints once it has set them all: its check window comes
// before its list of what it supports.
std::optional<x11::WindowManagerInfo> SettledInfo(const Desktop& desktop) {
  Connection connection(desktop.DisplayName());
  WaitUntil([&] { return connection.HasProperty(connection.Root(), "_NET_SUPPORTED"); }, 5s);
  return x11::DescribeWindowManager(desktop.DisplayName());
}

TEST(WindowManagerInfoTest, RealWindowManagersNameThemselvesAndListWhatTheyDo) {
  struct Case {
    WindowManager manager;
    const char* name;
    bool listsMinimise;
  };
  const Case cases[] = {{WindowManager::Openbox, "Openbox", true},
                        {WindowManager::I3, "i3", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!Installed(c.manager)) GTEST_SKIP() << c.name << " or Xvfb is not installed";
    Desktop desktop(c.manager);
    const auto info = SettledInfo(desktop);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->name, c.name);
    EXPECT_EQ(info->listsMinimise, c.listsMinimise);
  }
}

// A window manager that was killed leaves its hints on the root window; its
// check window is gone, or its id now belongs to a window that does not refer
// back to itself. Its _NET_SUPPORTED says nothing any more.
TEST(WindowManagerInfoTest, AStaleCheckWindowNamesNobody) {
  if (!Installed(WindowManager::Openbox)) GTEST_SKIP() << "openbox or Xvfb is not installed";
  Desktop desktop(WindowManager::Openbox);
  ASSERT_TRUE(SettledInfo(desktop)->listsMinimise);
  Connection connection(desktop.DisplayName());
  ASSERT_NE(connection.get(), nullptr);
  const Window other =
      XCreateSimpleWindow(connection.get(), connection.Root(), 0, 0, 1, 1, 0, 0, 0);

  connection.SetWindowProperty(connection.Root(), "_NET_SUPPORTING_WM_CHECK", other);
  auto info = x11::DescribeWindowManager(desktop.DisplayName());
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->name, "") << "a window that does not refer back to itself";
  EXPECT_FALSE(info->listsMinimise);

  connection.SetWindowProperty(other, "_NET_SUPPORTING_WM_CHECK", other);
  XDestroyWindow(connection.get(), other);
  XSync(connection.get(), False);
  // Xlib's own handler, which ends the process on the error that reading a
  // gone window's property raises; the desktop's connection had replaced it.
  XSetErrorHandler(nullptr);
  info = x11::DescribeWindowManager(desktop.DisplayName());
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->name, "") << "a window that is gone";
  EXPECT_FALSE(info->listsMinimise);
}

TEST(WindowManagerInfoTest, NoXServerNoAnswer) {
  EXPECT_FALSE(x11::DescribeWindowManager(":4242").has_value());
}

}  // namespace
}  // namespace vexo::e2e
