#pragma once

// Xlib resources held by RAII. Private to src/x11: this header exposes Xlib,
// whose macros clash with Qt's, so nothing outside this folder includes it.
#include <X11/Xlib.h>

#include <memory>
#include <vector>

namespace vexo::x11 {

// Memory that Xlib hands out and XFree gives back.
struct XFreeDeleter {
  void operator()(void* data) const {
    if (data != nullptr) XFree(data);
  }
};
template <typename T>
using XFreePtr = std::unique_ptr<T, XFreeDeleter>;

// A window that vanishes between two requests is normal on a desktop; Xlib's
// default handler would end the process for it. Requests that fail return
// nothing useful, and every caller checks for that. The handler is the
// process's, for every connection.
inline int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}
inline void IgnoreXErrors() {
  XSetErrorHandler(IgnoreXError);
}

struct DisplayCloser {
  void operator()(Display* display) const {
    if (display != nullptr) XCloseDisplay(display);
  }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// A window property of the given type and format (8 or 32 bits), as Xlib
// hands it out: at most `maxLongs` 32-bit units of it, `count` items; no data
// when it is absent or of another type or format.
struct WindowProperty {
  XFreePtr<unsigned char> data;
  unsigned long count = 0;
};
inline WindowProperty ReadProperty(Display* display, Window window, Atom property, Atom type,
                                   int format, long maxLongs) {
  Atom actualType = 0;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* raw = nullptr;
  const int status = XGetWindowProperty(display, window, property, 0, maxLongs, False, type,
                                        &actualType, &actualFormat, &count, &after, &raw);
  WindowProperty read{XFreePtr<unsigned char>(raw), count};
  if (status != Success || actualFormat != format || actualType != type) return {};
  return read;
}

// The values of a 32-bit window property of the given type, at most
// `maxValues` of them; empty when it is absent, of another type or format.
// (Xlib returns 32-bit values as longs.)
inline std::vector<long> ReadProperty32(Display* display, Window window, Atom property, Atom type,
                                        long maxValues) {
  const WindowProperty read = ReadProperty(display, window, property, type, 32, maxValues);
  if (read.data == nullptr) return {};
  const auto* values = reinterpret_cast<const long*>(read.data.get());
  return std::vector<long>(values, values + read.count);
}

// True when the X input focus is on `window` or on a window inside it.
// Parent chains on real desktops are a handful of windows deep.
inline bool FocusIsWithin(Display* display, Window root, Window window) {
  constexpr int kMaxWindowDepth = 64;
  if (window == 0) return false;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  for (int depth = 0; depth < kMaxWindowDepth; ++depth) {
    if (focus == None || focus == PointerRoot || focus == root) return false;
    if (focus == window) return true;
    Window parentRoot = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int childCount = 0;
    const Status queried = XQueryTree(display, focus, &parentRoot, &parent, &children, &childCount);
    const XFreePtr<Window> freeChildren(children);
    if (queried == 0) return false;
    focus = parent;
  }
  return false;
}

}  // namespace vexo::x11
