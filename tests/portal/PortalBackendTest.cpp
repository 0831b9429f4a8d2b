// The RemoteDesktop portal backend, through the delivery of rows, against a
// stand-in portal on a private session bus: what the real desktops cannot be
// made to do on demand (refuse the consent, refuse a key, vanish), and the
// exact calls: one key event at a time, each key released, one session for
// the run, closed at the end, its restore token kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "XkbKeymaps.h"
#include "keystrokes/InputMethodPacing.h"
#include "keystrokes/KeystrokeDelivery.h"
#include "keystrokes/RowKeystrokes.h"
#include "portal/PortalBackend.h"
#include "qt/QtDelivery.h"
#include "support/PrivateSessionBus.h"
#include "support/RecordingDeliveryBackend.h"
#include "support/TempDir.h"

#ifndef VEXO_STAND_IN_PORTAL
#error "VEXO_STAND_IN_PORTAL must name the stand-in portal script"
#endif

namespace vexo {
namespace {

using namespace std::chrono_literals;

// Qt's warnings, which must stay empty ("QDBusObjectPath: invalid path").
std::string* gWarnings = nullptr;
void CollectWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg && gWarnings != nullptr) *gWarnings += message.toStdString() + "\n";
}

class PortalBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is not installed";
    ASSERT_FALSE(daemon_.Address().empty()) << "dbus-daemon did not start";
    address_ = QString::fromStdString(daemon_.Address());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<QApplication>(argc_, argv_);
    gWarnings = &warnings_;
    qInstallMessageHandler(CollectWarning);
    bus_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(address_, QStringLiteral("vexo-portal-test")));
    ASSERT_TRUE(bus_->isConnected());
  }

  void TearDown() override {
    delivery_.reset();
    if (portal_ != nullptr) {
      portal_->kill();
      portal_->waitForFinished();
    }
    bus_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("vexo-portal-test"));
    qInstallMessageHandler(nullptr);
    gWarnings = nullptr;
    EXPECT_EQ(warnings_, "");
  }

  void StartPortal(const char* consent, const char* refuseKey = nullptr) {
    portal_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    portal_->setProcessEnvironment(env);
    portal_->setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList arguments = {QStringLiteral(VEXO_STAND_IN_PORTAL),
                             QString::fromStdString(LogPath().string()),
                             QString::fromLatin1(consent)};
    if (refuseKey != nullptr) arguments << QString::fromLatin1(refuseKey);
    portal_->start(QStringLiteral("/usr/bin/python3"), arguments);
    ASSERT_TRUE(portal_->waitForStarted());
    ASSERT_TRUE(Spin([&] {
      return bus_->interface()->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop"))
          .value();
    }, 10s)) << "the stand-in portal did not come up";
  }

  // The delivery of rows through the portal; our window never has the focus
  // (the application used before has it already); the keyboard map is
  // `layout`; an input method takes the keys where `inputMethod` says so.
  portal::PortalBackend& Deliver(const char* layout = "us", bool inputMethod = false) {
    auto backend = std::make_unique<portal::PortalBackend>(
        *bus_, portal::RestoreTokenFile(TokenPath()),
        [keymap = test::KeymapText(layout)] { return keymap; }, [] { return true; },
        [inputMethod] { return inputMethod; });
    portal::PortalBackend& ours = *backend;
    delivery_ = std::make_unique<KeystrokeDelivery>(std::move(backend),
                                                    std::make_unique<test::RecordingHandOver>(told_),
                                                    std::make_unique<QtDeliveryTimer>());
    return ours;
  }

  void Send(const char32_t* row) { delivery_->Send(KeystrokesForRow(row)); }
  bool Delivered() { return Spin([&] { return delivery_->Pending() == 0; }, 10s); }

  // Turns the event loop until `done` holds or `limit` has passed.
  static bool Spin(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
      if (timer.elapsed() > limit.count()) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
  }

  std::filesystem::path LogPath() const { return dir_.Path() / "portal.log"; }
  std::filesystem::path TokenPath() const { return dir_.Path() / "state" / "vexo" / "token"; }
  std::string Log() const {
    std::ifstream in(LogPath());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Each character a keysym pressed and released.
  static std::string Keysyms(std::initializer_list<const char*> keysyms) {
    std::string lines;
    for (const char* keysym : keysyms)
      lines += std::string("Keysym ") + keysym + " down\nKeysym " + keysym + " up\n";
    return lines;
  }
  // Each key pressed and released by its evdev code (where an input method
  // runs), and with Shift held around them.
  static std::string Keys(std::initializer_list<int> codes) {
    std::string lines;
    for (const int code : codes) {
      const std::string key = "Keycode " + std::to_string(code);
      lines += key + " down\n" + key + " up\n";
    }
    return lines;
  }
  static std::string Shifted(std::initializer_list<int> codes) {
    return "Keycode 42 down\n" + Keys(codes) + "Keycode 42 up\n";
  }
  static std::string CtrlV() {
    return "Keycode 29 down\nKeycode 47 down\nKeycode 47 up\nKeycode 29 up\n";
  }

  int argc_ = 1;
  char name_[16] = "portal_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
  test::PrivateSessionBus daemon_;
  QString address_;
  std::unique_ptr<QDBusConnection> bus_;
  std::unique_ptr<QProcess> portal_;
  test::TempDir dir_;
  test::ActionLog told_;  // the clipboard and the notices
  std::unique_ptr<KeystrokeDelivery> delivery_;
  std::string warnings_;
};

const std::string kOpen = "CreateSession\nSelectDevices types=1 persist_mode=2\nStart\n";

TEST_F(PortalBackendTest, WithoutThePortalItCannotType) {
  Deliver();
  EXPECT_FALSE(delivery_->CanType());
}

TEST_F(PortalBackendTest, KeysGoOneAtATimeInOneSessionAndWhatTheLayoutLacksIsPasted) {
  StartPortal("grant");
  Deliver("us");
  ASSERT_TRUE(delivery_->CanType());
  EXPECT_EQ(Log(), "") << "nothing is asked before a row is chosen";

  Send(U"1000 Brussel");
  ASSERT_TRUE(Delivered());
  const std::string first = kOpen + Keysyms({"0x31", "0x30", "0x30", "0x30", "0xff09", "0x42",
                                             "0x72", "0x75", "0x73", "0x73", "0x65", "0x6c"});
  EXPECT_EQ(Log(), first) << "each event after the answer to the one before: no OVERLAP";

  // è is not on the US layout: the name is pasted, from the clipboard that
  // the row filled when it was chosen.
  Send(U"4000 Liège");
  ASSERT_TRUE(Delivered());
  EXPECT_EQ(Log(), first + Keysyms({"0x34", "0x30", "0x30", "0x30", "0xff09"}) + CtrlV());
  EXPECT_EQ(told_, test::ActionLog{"clipboard Liège"});

  delivery_.reset();
  EXPECT_TRUE(Spin([&] { return Log().find("Close\n") != std::string::npos; }, 5s))
      << "the session ends with the program";
}

TEST_F(PortalBackendTest, TheConsentIsKeptForTheUserAloneAndOfferedAtTheNextStart) {
  StartPortal("grant");
  Deliver();
  Send(U"9000 Gent");
  ASSERT_TRUE(Delivered());
  ASSERT_EQ(portal::RestoreTokenFile(TokenPath()).Load(), "token-1");
  struct stat info {};
  ASSERT_EQ(stat(TokenPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  Deliver();  // the next run
  Send(U"9000 Gent");
  ASSERT_TRUE(Delivered());
  EXPECT_NE(Log().find("SelectDevices types=1 persist_mode=2 restore_token=token-1\n"),
            std::string::npos)
      << Log();
}

TEST_F(PortalBackendTest, CapsLockSeenInOurWindowIsAnsweredWithTheOtherCase) {
  StartPortal("grant");
  Deliver("us");
  QWidget ourWindow;
  // A key typed into our window with Caps Lock on: "9" (xkb key 18), Lock.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, 18, 0x39, 1u << 1, QStringLiteral("9"));
  QCoreApplication::sendEvent(&ourWindow, &key);
  Send(U"9000 Gent");
  ASSERT_TRUE(Delivered());
  EXPECT_EQ(Log(), kOpen + Keysyms({"0x39", "0x30", "0x30", "0x30", "0xff09", "0x67", "0x45",
                                    "0x4e", "0x54"}));

  // Where an input method runs, keys by their codes: G is the bare key under
  // Caps Lock, and e, n, t take Shift.
  Deliver("us", /*inputMethod=*/true);
  QCoreApplication::sendEvent(&ourWindow, &key);
  Send(U"9000 Gent");
  ASSERT_TRUE(Delivered());
  EXPECT_TRUE(Log().ends_with(Keys({10, 11, 11, 11, 15, 34}) + Shifted({18, 49, 20}))) << Log();
}

// Where an input method runs, Shift goes down or up only once the keys before
// it have had their time in the input method, and each key a gap after the
// one before; the calls are the same.
TEST_F(PortalBackendTest, WithAnInputMethodAModifierWaitsUntilTheKeysBeforeItWentThrough) {
  StartPortal("grant");
  Deliver("be", /*inputMethod=*/true);
  Send(U"9000 Gent");
  ASSERT_TRUE(Delivered());
  // AZERTY: the digits are Shift's level.
  EXPECT_EQ(Log(), kOpen + Shifted({10, 11, 11, 11}) + Keys({15}) + Shifted({34}) +
                       Keys({18, 49, 20}));
  std::ifstream times(LogPath().string() + ".times");
  double at = 0;
  std::string key, code, direction;
  double lastKey = -1;
  size_t keys = 0;
  int modifiers = 0;
  while (times >> at >> key >> code >> direction) {
    if (code != "42") {
      if (direction == "down" && lastKey >= 0) {
        EXPECT_GE(at - lastKey, static_cast<double>(InputMethodPacing{}.keyGap.count()))
            << "key " << code << " came too soon after the one before";
      }
      if (direction == "up") {
        lastKey = at;
        ++keys;
      }
      continue;
    }
    ++modifiers;
    if (keys > 0) {
      const auto settle = SettleTime(true, keys);
      EXPECT_GE(at - lastKey, static_cast<double>(settle.count()))
          << "Shift " << direction << " came too soon after " << keys << " keys";
    }
    keys = 0;
  }
  EXPECT_EQ(modifiers, 4);

  // Paced, a long name with many capitals would take over a second: pasted.
  Send(U"9572 Sint-Martens-Lierde-en-Sint-Maria-Oudenhove");
  ASSERT_TRUE(Delivered());
  EXPECT_EQ(told_, test::ActionLog{"clipboard Sint-Martens-Lierde-en-Sint-Maria-Oudenhove"});
  EXPECT_TRUE(Log().ends_with(Keys({15}) + CtrlV())) << Log();
}

TEST_F(PortalBackendTest, RefusedConsentPutsTheRowOnTheClipboardAndAsksAgainNextTime) {
  StartPortal("refuse");
  Deliver();
  Send(U"1000 Brussel");
  ASSERT_TRUE(Delivered());
  Send(U"4000 Luik");
  ASSERT_TRUE(Delivered());
  ASSERT_EQ(told_.size(), 4u);
  EXPECT_EQ(told_[0], "clipboard 1000\tBrussel");
  EXPECT_EQ(told_[1].rfind("notice Vexo heeft niets getypt: de toestemming om te typen werd "
                           "geweigerd.", 0),
            0u)
      << told_[1];
  EXPECT_EQ(told_[2], "clipboard 4000\tLuik");
  const std::string once = "CreateSession\nSelectDevices types=1 persist_mode=2\nStart\nClose\n";
  EXPECT_TRUE(Spin([&] { return Log() == once + once; }, 5s)) << Log();
}

TEST_F(PortalBackendTest, ARefusedKeyLetsGoOfTheKeysAndHandsTheRowOver) {
  // The third event, the press of the second "0", is refused.
  StartPortal("grant", "refuse-key-3");
  Deliver();
  Send(U"1000 Brussel");
  ASSERT_TRUE(Delivered());
  EXPECT_EQ(Log(), kOpen + Keysyms({"0x31"}) + "Keysym 0x30 down refused\nKeysym 0x30 up\n");
  ASSERT_EQ(told_.size(), 2u);
  EXPECT_EQ(told_[0], "clipboard 1000\tBrussel");
  EXPECT_EQ(told_[1],
            "notice Vexo heeft het typen afgebroken na \"1\": het bureaublad nam een toets niet "
            "aan. De hele regel staat op het klembord: plak hem met Ctrl+V.");
}

TEST_F(PortalBackendTest, APortalThatVanishesHandsTheRowOverWithTheReason) {
  StartPortal("grant");
  Deliver();
  Send(U"9000 Gent");
  ASSERT_TRUE(Delivered());
  portal_->kill();
  portal_->waitForFinished();
  // The bus tells everyone that the portal is gone, us included.
  ASSERT_TRUE(Spin([&] {
    return !bus_->interface()->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop"))
                .value();
  }, 5s));
  QCoreApplication::processEvents();
  Send(U"1000 Brussel");
  ASSERT_TRUE(Delivered());
  ASSERT_EQ(told_.size(), 2u);
  EXPECT_EQ(told_[0], "clipboard 1000\tBrussel");
  EXPECT_NE(told_[1].find("de RemoteDesktop-portal van het bureaublad verdween"), std::string::npos)
      << told_[1];
}

}  // namespace
}  // namespace vexo
