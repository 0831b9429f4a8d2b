#include "FakeKeyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

FakeKeyboard::FakeKeyboard() : display_(XOpenDisplay(nullptr)) {}

FakeKeyboard::~FakeKeyboard() {
  if (display_ != nullptr) XCloseDisplay(static_cast<Display*>(display_));
}

bool FakeKeyboard::Tap(const std::string& keysymName) {
  auto* display = static_cast<Display*>(display_);
  if (display == nullptr) return false;
  const KeySym keysym = XStringToKeysym(keysymName.c_str());
  const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
  if (keycode == 0) return false;
  XTestFakeKeyEvent(display, keycode, True, CurrentTime);
  XTestFakeKeyEvent(display, keycode, False, CurrentTime);
  XFlush(display);
  return true;
}
