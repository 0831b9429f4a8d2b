#pragma once

#include <memory>

#include "keystrokes/Keystrokes.h"

class QWidget;

namespace vexo {

// The keystroke sender of the desktop session: on X11 it remembers the last
// active window that is not `ourWindow`, waits (without blocking the event loop)
// until that window is active again after ours is minimised, and only then types
// the keys; where there is no X11 it puts the text on the clipboard and says so.
std::unique_ptr<KeystrokeSender> MakeDesktopKeystrokeSender(QWidget* ourWindow);

// What typing needs of the process, set once at start-up before the toolkit
// and its threads start: a UTF-8 character type locale (libxdo converts text
// with it), and Qt's Wayland platform in a Wayland session.
void PrepareDesktopKeystrokes();

}  // namespace vexo
