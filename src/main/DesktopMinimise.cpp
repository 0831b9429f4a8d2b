#include "main/DesktopMinimise.h"

#include <QGuiApplication>
#include <string>

#include "wayland/CompositorName.h"
#include "x11/WindowManagerInfo.h"

namespace vexo {

DesktopMinimise ReadDesktopMinimise() {
  DesktopMinimise desktop;
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    if (const auto manager = x11::DescribeWindowManager()) {
      desktop.windowManager = manager->name;
      desktop.listsMinimise = manager->listsMinimise;
    }
  }
  // In a Wayland session the compositor places every window, those of
  // Xwayland included.
  if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    if (std::string compositor = wayland::CompositorName(); !compositor.empty())
      desktop.windowManager = std::move(compositor);
  }
  return desktop;
}

}  // namespace vexo
