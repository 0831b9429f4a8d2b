#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "keystrokes/DeliveryDecision.h"

// The desktop as X11 shows it, on a display connection of its own: the active
// window, the input focus, the keys held down, and the extra keys that typing
// needs. No X11 header leaks out of this file, so Qt code can include it.
namespace vexo::x11 {

using WindowId = uint64_t;

// What ExtendKeymap did: the characters for which no keycode was free, and
// whether it gave keys to any.
struct KeymapExtension {
  std::u32string unplaced;
  bool changed = false;
};

class X11Session {
 public:
  // Connects to $DISPLAY; nothing when there is no X server to talk to.
  static std::unique_ptr<X11Session> Open();
  // Restores any key that ExtendKeymap added.
  ~X11Session();
  X11Session(const X11Session&) = delete;
  X11Session& operator=(const X11Session&) = delete;

  // The connection's file descriptor, readable when events arrive.
  int ConnectionFd() const;
  // Reads the pending events; true when the active window has changed.
  bool ProcessEvents();

  // _NET_ACTIVE_WINDOW of the window manager; 0 when none is active or the
  // window it names no longer exists.
  WindowId ActiveWindow() const;
  // True when the X input focus is on `window` or on a window inside it.
  bool FocusIsWithin(WindowId window) const;
  // _NET_WM_PID of a window; -1 when unknown.
  long WindowPid(WindowId window) const;
  // Whether the window is the desktop's own: its background or a panel
  // (_NET_WM_WINDOW_TYPE_DESKTOP or _DOCK).
  bool IsShellWindow(WindowId window) const;
  // Asks the window manager to activate the window (_NET_ACTIVE_WINDOW), as a
  // pager would on the user's behalf; false when the request cannot be sent.
  bool RequestActivation(WindowId window);
  // What the user holds down on the keyboard and the mouse right now.
  HeldInput Held() const;

  // Gives every character that the keyboard map lacks a free keycode of its
  // own. Keys added earlier stay and are reused; keys already on the map
  // never change.
  KeymapExtension ExtendKeymap(const std::u32string& characters);
  bool KeymapExtended() const;
  // Gives the borrowed keycodes back their empty mapping. Also runs at exit.
  void RestoreKeymap();

  struct Impl;

 private:
  explicit X11Session(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vexo::x11
