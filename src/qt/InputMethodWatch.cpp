#include "qt/InputMethodWatch.h"

#include <QDBusConnectionInterface>

namespace vexo {

const QStringList& InputMethodWatch::Names() {
  static const QStringList names = {
      QStringLiteral("org.freedesktop.IBus"),  // ibus-daemon
      QStringLiteral("org.fcitx.Fcitx5"),
      QStringLiteral("org.fcitx.Fcitx"),
  };
  return names;
}

InputMethodWatch::InputMethodWatch(QDBusConnection bus)
    : watcher_(QString(), bus, QDBusServiceWatcher::WatchForOwnerChange) {
  watcher_.setWatchedServices(Names());
  connect(&watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
          &InputMethodWatch::OnOwnerChanged);
  // Those already there; a short call each, at start-up only.
  if (QDBusConnectionInterface* names = bus.interface()) {
    for (const QString& name : Names())
      if (names->isServiceRegistered(name).value()) present_.insert(name);
  }
}

void InputMethodWatch::OnOwnerChanged(const QString& name, const QString&,
                                      const QString& newOwner) {
  if (newOwner.isEmpty())
    present_.remove(name);
  else
    present_.insert(name);
}

}  // namespace vexo
