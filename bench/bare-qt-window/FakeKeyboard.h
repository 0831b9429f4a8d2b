#pragma once

#include <string>

// Keys pressed through the X server (XTest), as if on the keyboard: they
// travel the same road as a user's keys, into whichever window has the focus.
// Kept apart from Qt because Xlib's macros clash with Qt's headers.
class FakeKeyboard {
 public:
  FakeKeyboard();
  ~FakeKeyboard();
  FakeKeyboard(const FakeKeyboard&) = delete;
  FakeKeyboard& operator=(const FakeKeyboard&) = delete;

  bool IsOpen() const { return display_ != nullptr; }
  // Presses and releases the key of an X keysym name ("a", "5", "Escape").
  bool Tap(const std::string& keysymName);

 private:
  void* display_ = nullptr;
};
