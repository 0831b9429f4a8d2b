#include "main/DesktopKeystrokes.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "keystrokes/ClipboardOnlyBackend.h"
#include "keystrokes/SenderChoice.h"
#include "portal/PortalBackend.h"
#include "portal/WaylandKeymap.h"
#include "qt/InputMethodWatch.h"
#include "qt/QtDelivery.h"
#include "wayland/VirtualKeyboardBackend.h"
#include "x11/Utf8Locale.h"
#include "x11/X11Backend.h"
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

namespace {

// Whether an input method takes the keys of the session now.
using InputMethodRuns = std::function<bool()>;

std::unique_ptr<KeystrokeSender> X11Delivery(QWidget* ourWindow, InputMethodRuns inputMethod) {
  auto session = x11::X11Session::Open();
  if (session == nullptr) return nullptr;
  auto backend = std::make_unique<x11::X11Backend>(
      std::move(session),
      [window = QPointer<QWidget>(ourWindow)] {
        return window != nullptr ? static_cast<x11::WindowId>(window->effectiveWinId()) : 0;
      },
      std::make_unique<QtDeliveryTimer>(), std::move(inputMethod));
  x11::X11Backend* events = backend.get();
  const int fd = events->ConnectionFd();
  return MakeQtDelivery(std::move(backend), {fd, [events] { events->ProcessEvents(); }});
}

std::unique_ptr<KeystrokeSender> VirtualKeyboardDelivery() {
  // Our windows carry the desktop entry's name as their app_id.
  auto keyboard =
      wayland::VirtualKeyboard::Connect(QGuiApplication::desktopFileName().toStdString());
  if (keyboard == nullptr) return nullptr;
  auto backend = std::make_unique<wayland::VirtualKeyboardBackend>(std::move(keyboard),
                                                                   &QtApplicationLostFocus);
  wayland::VirtualKeyboardBackend* events = backend.get();
  const int fd = events->ConnectionFd();
  return MakeQtDelivery(std::move(backend), {fd, [events] { events->ProcessEvents(); }});
}

std::unique_ptr<KeystrokeSender> PortalDelivery(InputMethodRuns inputMethod) {
  // The keyboard map comes on a Wayland connection of the backend's own.
  std::shared_ptr<portal::WaylandKeymap> keymap = portal::WaylandKeymap::Connect();
  return MakeQtDelivery(std::make_unique<portal::PortalBackend>(
      QDBusConnection::sessionBus(),
      portal::RestoreTokenFile(portal::RestoreTokenFile::DefaultPath()),
      [keymap] { return keymap != nullptr ? keymap->Current() : std::string(); },
      &QtApplicationLostFocus, std::move(inputMethod)));
}

}  // namespace

std::unique_ptr<KeystrokeSender> MakeDesktopKeystrokeSender(QWidget* ourWindow) {
  std::vector<std::unique_ptr<KeystrokeSender>> candidates;
  const QString platform = QGuiApplication::platformName();
  auto watch = std::make_shared<InputMethodWatch>(QDBusConnection::sessionBus());
  const InputMethodRuns inputMethod = [watch] { return watch->Runs(); };
  // Synthesized keys reach other applications only through an X server that
  // both share: Qt must be on its xcb platform, not on native Wayland.
  if (platform == QLatin1String("xcb")) candidates.push_back(X11Delivery(ourWindow, inputMethod));
  // Native Wayland: wlroots compositors type through a virtual keyboard.
  if (platform == QLatin1String("wayland")) candidates.push_back(VirtualKeyboardDelivery());
  // GNOME and KDE on Wayland: the RemoteDesktop portal types into whatever
  // has the focus, Wayland or XWayland alike. Under XWayland it goes before
  // the X11 way, which cannot see native Wayland windows (an unknown target).
  if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    auto portal = PortalDelivery(inputMethod);
    const bool xwayland = platform == QLatin1String("xcb");
    candidates.insert(xwayland ? candidates.begin() : candidates.end(), std::move(portal));
  }
  return FirstThatCanType(std::move(candidates),
                          MakeQtDelivery(std::make_unique<ClipboardOnlyBackend>()));
}

}  // namespace vexo
