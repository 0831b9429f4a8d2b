#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QSet>
#include <QString>

namespace vexo {

// Whether an input method runs in the desktop session: ibus (which GNOME
// starts by itself) or fcitx, seen by the names they hold on the session bus,
// and followed as they come and go. Keys typed into another application then
// pass through it, and are paced (keystrokes/InputMethodPacing.h).
class InputMethodWatch : public QObject {
  Q_OBJECT

 public:
  // The names an input method holds on the session bus.
  static const QStringList& Names();

  explicit InputMethodWatch(QDBusConnection bus);

  bool Runs() const { return !present_.isEmpty(); }

 private slots:
  void OnOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

 private:
  QDBusServiceWatcher watcher_;
  QSet<QString> present_;
};

}  // namespace vexo
