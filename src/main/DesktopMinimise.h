#pragma once

#include "window/MinimiseDecision.h"

namespace vexo {

// What this desktop session says about minimising Vexo's window, read once at
// start for the platform Qt runs on: the X window manager's own word, and in
// a Wayland session the compositor where it can be recognised.
DesktopMinimise ReadDesktopMinimise();

}  // namespace vexo
