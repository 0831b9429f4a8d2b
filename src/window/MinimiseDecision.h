#pragma once

#include <string>

// How the window steps aside when a row is chosen, so that the application
// used before gets the focus back: a pure function of what the desktop says
// about itself and of what this run has seen.
namespace vexo {

// What the desktop says about itself, read once at start.
struct DesktopMinimise {
  // Who places the windows: on X11 the window manager's own name
  // (_NET_WM_NAME of its _NET_SUPPORTING_WM_CHECK window: "Openbox", "i3"); on
  // Wayland the compositor, where Vexo can tell which one it is ("sway").
  // Empty when unknown.
  std::string windowManager;
  // The window manager lists minimising among the actions it supports
  // (X11: _NET_WM_ACTION_MINIMIZE in _NET_SUPPORTED).
  bool listsMinimise = false;
};

enum class MinimiseWay {
  // Ask the window manager to minimise the window, and trust it.
  Minimise,
  // It never minimises: hide (withdraw) the window at once.
  HideAtOnce,
  // Ask, and hide the window if it is still on the screen a moment later.
  MinimiseAndSee,
};

// `seenIgnored`: this run has already seen the window manager leave the
// window on the screen after it was asked to minimise it.
MinimiseWay DecideMinimise(const DesktopMinimise& desktop, bool seenIgnored);

}  // namespace vexo
