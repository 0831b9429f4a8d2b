#pragma once

#include <optional>
#include <string>

// What the X window manager says about itself (EWMH). No X11 header leaks out
// of this file, so Qt code can include it.
namespace vexo::x11 {

struct WindowManagerInfo {
  // The name on its _NET_SUPPORTING_WM_CHECK window ("Openbox", "i3"); empty
  // when no window manager that follows EWMH is running.
  std::string name;
  // Whether _NET_SUPPORTED lists _NET_WM_ACTION_MINIMIZE.
  bool listsMinimise = false;
};

// Reads it on a short connection of its own to the X display `displayName`
// ("" for $DISPLAY); nothing when there is no X server to talk to.
std::optional<WindowManagerInfo> DescribeWindowManager(const std::string& displayName = {});

}  // namespace vexo::x11
