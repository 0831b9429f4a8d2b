// Whether an input method runs, from the names it holds on the session bus:
// one there at start, one that comes later, one that goes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <functional>
#include <memory>

#include "qt/InputMethodWatch.h"
#include "support/PrivateSessionBus.h"

namespace vexo {
namespace {

bool Spin(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 5000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

TEST(InputMethodWatch, FollowsTheInputMethodsNamesOnTheSessionBus) {
  test::PrivateSessionBus daemon;
  ASSERT_FALSE(daemon.Address().empty()) << "dbus-daemon did not start";
  int argc = 1;
  char name[] = "qt_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  const QString address = QString::fromStdString(daemon.Address());
  {
    QDBusConnection ours = QDBusConnection::connectToBus(address, QStringLiteral("watcher"));
    QDBusConnection ibus = QDBusConnection::connectToBus(address, QStringLiteral("ibus"));
    QDBusConnection fcitx = QDBusConnection::connectToBus(address, QStringLiteral("fcitx"));
    ASSERT_TRUE(ours.isConnected());

    InputMethodWatch watch(ours);
    EXPECT_FALSE(watch.Runs()) << "a session without an input method";
    ASSERT_TRUE(ibus.registerService(QStringLiteral("org.freedesktop.IBus")));
    EXPECT_TRUE(Spin([&] { return watch.Runs(); })) << "ibus came";
    ASSERT_TRUE(fcitx.registerService(QStringLiteral("org.fcitx.Fcitx5")));
    ASSERT_TRUE(ibus.unregisterService(QStringLiteral("org.freedesktop.IBus")));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_TRUE(watch.Runs()) << "fcitx is still there";

    InputMethodWatch later(ours);
    EXPECT_TRUE(later.Runs()) << "one there before the watch began";
    ASSERT_TRUE(fcitx.unregisterService(QStringLiteral("org.fcitx.Fcitx5")));
    EXPECT_TRUE(Spin([&] { return !watch.Runs() && !later.Runs(); })) << "both gone";
  }
  for (const char* connection : {"watcher", "ibus", "fcitx"})
    QDBusConnection::disconnectFromBus(QString::fromLatin1(connection));
}

}  // namespace
}  // namespace vexo
