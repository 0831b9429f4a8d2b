#include "qt/DesktopKeystrokes.h"

#include <QGuiApplication>

#include "qt/DesktopKeystrokeSender.h"
#include "x11/X11Session.h"

namespace vexo {

std::unique_ptr<KeystrokeSender> MakeDesktopKeystrokeSender(QWidget* ourWindow) {
  // Synthesized keys reach other applications only through an X server that
  // both share: Qt must be on its xcb platform, not on native Wayland.
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    if (auto session = x11::X11Session::Open()) {
      return std::make_unique<DesktopKeystrokeSender>(ourWindow, std::move(session));
    }
  }
  return std::make_unique<ClipboardKeystrokeSender>();
}

}  // namespace vexo
