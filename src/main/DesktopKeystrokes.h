#pragma once

#include <memory>

#include "keystrokes/Keystrokes.h"

class QWidget;

namespace vexo {

// How rows reach the application used before in this desktop session: the
// most direct way that can type here (X11, a wlroots virtual keyboard, the
// RemoteDesktop portal), else the clipboard with a notice. `ourWindow` is
// Vexo's main window, which is never a target.
std::unique_ptr<KeystrokeSender> MakeDesktopKeystrokeSender(QWidget* ourWindow);

// What typing needs of the process, set once at start-up before the toolkit
// and its threads start: a UTF-8 character type locale (libxdo converts text
// with it), and Qt's Wayland platform in a Wayland session.
void PrepareDesktopKeystrokes();

}  // namespace vexo
