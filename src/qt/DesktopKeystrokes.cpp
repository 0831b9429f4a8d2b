#include "qt/DesktopKeystrokes.h"

#include <QGuiApplication>
#include <vector>

#include "qt/ClipboardKeystrokeSender.h"
#include "qt/X11KeystrokeSender.h"
#include "window/SenderChoice.h"
#include "x11/Utf8Locale.h"
#include "x11/X11Session.h"

namespace vexo {

void PrepareDesktopKeystrokes() {
  x11::EnsureUtf8Ctype();
}

std::unique_ptr<KeystrokeSender> MakeDesktopKeystrokeSender(QWidget* ourWindow) {
  std::vector<std::unique_ptr<KeystrokeSender>> candidates;
  // Synthesized keys reach other applications only through an X server that
  // both share: Qt must be on its xcb platform, not on native Wayland.
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    if (auto session = x11::X11Session::Open())
      candidates.push_back(std::make_unique<X11KeystrokeSender>(ourWindow, std::move(session)));
  }
  return FirstThatCanType(std::move(candidates), std::make_unique<ClipboardKeystrokeSender>());
}

}  // namespace vexo
