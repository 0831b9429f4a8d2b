#pragma once

#include <string>

// Which compositor serves this Wayland session, where it can be told for
// certain. Qt 6.4 binds xdg_wm_base at a version without wm_capabilities, so
// the compositor's own word on minimising never reaches our window; a
// compositor known to have no minimise is recognised instead.
namespace vexo::wayland {

// "sway" when the process that listens on $SWAYSOCK (sway's IPC socket, which
// sway puts in the environment of every program it starts) is the process
// that serves our Wayland display ($WAYLAND_DISPLAY); a SWAYSOCK inherited
// from another session, say by a compositor started inside sway, does not
// count. Empty otherwise, and without a Wayland display.
std::string CompositorName();

}  // namespace vexo::wayland
