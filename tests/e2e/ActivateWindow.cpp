// Xlib stays in here: its macros (KeyPress, Status...) clash with Qt's names.
#include "ActivateWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

// Asks the window manager to activate the window of another application
// that carries the title, as a pager would.
void ActivateWindowTitled(const char* title) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  const Window root = DefaultRootWindow(display);
  const Atom clients = XInternAtom(display, "_NET_CLIENT_LIST", False);
  const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, root, clients, 0, 1024, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) == Success && data != nullptr) {
    const auto* windows = reinterpret_cast<const Window*>(data);
    for (unsigned long i = 0; i < count; ++i) {
      char* name = nullptr;
      if (XFetchName(display, windows[i], &name) == 0 || name == nullptr) continue;
      const bool match = std::string(name) == title;
      XFree(name);
      if (!match) continue;
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = windows[i];
      event.xclient.message_type = active;
      event.xclient.format = 32;
      event.xclient.data.l[0] = 2;
      XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }
    XFree(data);
  }
  XCloseDisplay(display);
}

