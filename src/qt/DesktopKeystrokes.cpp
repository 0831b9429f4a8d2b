#include "qt/DesktopKeystrokes.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <memory>
#include <string>
#include <vector>

#include "qt/ClipboardKeystrokeSender.h"
#include "qt/Notice.h"
#include "qt/PortalKeystrokeSender.h"
#include "qt/X11KeystrokeSender.h"
#include "wayland/VirtualKeyboardSender.h"
#include "keystrokes/SenderChoice.h"
#include "x11/Utf8Locale.h"
#include "x11/X11Session.h"

namespace vexo {

void PrepareDesktopKeystrokes() {
  x11::EnsureUtf8Ctype();
  // In a Wayland session Vexo is a Wayland client of its own, so that the
  // compositor's ways of typing (its virtual keyboard, the RemoteDesktop
  // portal) serve it; Qt 6.4 would choose XWayland on GNOME, where the X
  // server sees no application used before. A platform the user set stays.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
      !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "wayland;xcb");
}

std::unique_ptr<KeystrokeSender> MakeDesktopKeystrokeSender(QWidget* ourWindow) {
  std::vector<std::unique_ptr<KeystrokeSender>> candidates;
  // Synthesized keys reach other applications only through an X server that
  // both share: Qt must be on its xcb platform, not on native Wayland.
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    if (auto session = x11::X11Session::Open())
      candidates.push_back(std::make_unique<X11KeystrokeSender>(ourWindow, std::move(session)));
  }
  // Native Wayland: wlroots compositors type through a virtual keyboard.
  if (QGuiApplication::platformName() == QLatin1String("wayland")) {
    if (auto keyboard = wayland::VirtualKeyboard::Connect()) {
      auto notice = std::make_shared<Notice>();
      candidates.push_back(std::make_unique<VirtualKeyboardSender>(
          std::move(keyboard),
          [notice](const std::string& line) { notice->Show(QString::fromStdString(line)); }));
    }
  }
  // GNOME and KDE on Wayland: the RemoteDesktop portal types into whatever
  // has the focus, Wayland or XWayland alike. Under XWayland it goes before
  // the X11 way, which cannot see native Wayland windows (an unknown target).
  if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    auto portal = std::make_unique<PortalKeystrokeSender>(QDBusConnection::sessionBus(), ourWindow);
    const bool xwayland = QGuiApplication::platformName() == QLatin1String("xcb");
    candidates.insert(xwayland ? candidates.begin() : candidates.end(), std::move(portal));
  }
  return FirstThatCanType(std::move(candidates), std::make_unique<ClipboardKeystrokeSender>());
}

}  // namespace vexo
