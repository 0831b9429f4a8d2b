#include "x11/WindowManagerInfo.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "x11/XHandles.h"

namespace vexo::x11 {

namespace {

// _NET_SUPPORTED holds a few dozen atoms on real window managers (openbox: 85).
constexpr long kMaxSupported = 1024;
constexpr long kMaxNameBytes = 256;

std::string ReadUtf8Property(Display* display, Window window, Atom property, Atom utf8) {
  const WindowProperty read = ReadProperty(display, window, property, utf8, 8, kMaxNameBytes / 4);
  if (read.data == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(read.data.get()), read.count);
}

}  // namespace

std::optional<WindowManagerInfo> DescribeWindowManager(const std::string& displayName) {
  IgnoreXErrors();  // a check window left by a window manager that died is gone
  const DisplayPtr display(XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str()));
  if (display == nullptr) return std::nullopt;
  char* names[] = {const_cast<char*>("_NET_SUPPORTING_WM_CHECK"),
                   const_cast<char*>("_NET_SUPPORTED"), const_cast<char*>("_NET_WM_NAME"),
                   const_cast<char*>("UTF8_STRING"), const_cast<char*>("_NET_WM_ACTION_MINIMIZE")};
  Atom atoms[std::size(names)] = {};
  XInternAtoms(display.get(), names, static_cast<int>(std::size(names)), False, atoms);
  const auto [checkAtom, supportedAtom, nameAtom, utf8Atom, minimiseAtom] = atoms;

  // EWMH: a running window manager keeps a child window whose id is on the
  // root window and on the child itself; a window manager that has gone
  // leaves an id that no longer refers back to itself, and its
  // _NET_SUPPORTED is stale.
  const Window root = DefaultRootWindow(display.get());
  const std::vector<long> check = ReadProperty32(display.get(), root, checkAtom, XA_WINDOW, 1);
  if (check.size() != 1) return WindowManagerInfo{};
  const auto child = static_cast<Window>(check[0]);
  const std::vector<long> self = ReadProperty32(display.get(), child, checkAtom, XA_WINDOW, 1);
  if (self.size() != 1 || static_cast<Window>(self[0]) != child) return WindowManagerInfo{};

  WindowManagerInfo info;
  info.name = ReadUtf8Property(display.get(), child, nameAtom, utf8Atom);
  const std::vector<long> supported =
      ReadProperty32(display.get(), root, supportedAtom, XA_ATOM, kMaxSupported);
  info.listsMinimise = std::any_of(supported.begin(), supported.end(), [&](long atom) {
    return static_cast<Atom>(atom) == minimiseAtom;
  });
  return info;
}

}  // namespace vexo::x11
