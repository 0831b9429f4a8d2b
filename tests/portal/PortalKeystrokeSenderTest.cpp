// The RemoteDesktop portal sender against a stand-in portal on a private
// session bus: the exact calls and keysyms, one session for several rows, and
// the clipboard when the user refuses.
#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "qt/PortalKeystrokeSender.h"
#include "support/TempDir.h"

#ifndef VEXO_STAND_IN_PORTAL
#error "VEXO_STAND_IN_PORTAL must name the stand-in portal script"
#endif

namespace vexo {
namespace {

using namespace std::chrono_literals;

KeystrokeSequence Row(std::u32string postcode, std::u32string name) {
  return {Keystroke::Text(std::move(postcode)), Keystroke::Tab(), Keystroke::Text(std::move(name))};
}

TEST(PortalKeysyms, TheSharedKeysymRuleControlCharactersNoneTabAsXkTab) {
  struct Case {
    char32_t c;
    uint32_t keysym;
  };
  const Case cases[] = {{U'1', 0x31},       {U'B', 0x42},       {U' ', 0x20},
                        {U'è', 0xe8},       {U'É', 0xc9},       {U'\u00a0', 0xa0},
                        {U'Ł', 0x1000141},  {U'€', 0x20ac},     {U'\u0153', 0x13bd},
                        {U'\r', 0},         {U'\x7f', 0},       {U'\x85', 0}};
  for (const Case& c : cases) EXPECT_EQ(KeysymFor(c.c), c.keysym) << std::hex << uint32_t{c.c};
  EXPECT_EQ(KeysymsFor(Row(U"10", U"é")), (std::vector<uint32_t>{0x31, 0x30, 0xff09, 0xe9}));
}

// A private session bus with the stand-in portal on it.
class PortalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is not installed";
    FILE* daemon = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
    ASSERT_NE(daemon, nullptr);
    char line[512] = {};
    ASSERT_NE(fgets(line, sizeof line, daemon), nullptr) << "dbus-daemon did not start";
    address_ = QString::fromLocal8Bit(line).trimmed();
    ASSERT_NE(fgets(line, sizeof line, daemon), nullptr);
    daemonPid_ = std::stoi(line);
    pclose(daemon);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<QApplication>(argc_, argv_);
    ourWindow_ = std::make_unique<QWidget>();
    bus_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(address_, QStringLiteral("vexo-portal-test")));
    ASSERT_TRUE(bus_->isConnected());
  }

  void TearDown() override {
    if (portal_ != nullptr) {
      portal_->kill();
      portal_->waitForFinished();
    }
    ourWindow_.reset();
    bus_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("vexo-portal-test"));
    if (daemonPid_ > 0) kill(daemonPid_, SIGTERM);
  }

  void StartPortal(const char* consent) {
    portal_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    portal_->setProcessEnvironment(env);
    portal_->setProcessChannelMode(QProcess::ForwardedChannels);
    portal_->start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(VEXO_STAND_IN_PORTAL),
                    QString::fromStdString(LogPath().string()), QString::fromLatin1(consent)});
    ASSERT_TRUE(portal_->waitForStarted());
    ASSERT_TRUE(Spin([&] {
      return bus_->interface()->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop"))
          .value();
    }, 10s)) << "the stand-in portal did not come up";
  }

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
  std::string Log() const {
    std::ifstream in(LogPath());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static std::string Keys(std::initializer_list<const char*> keysyms) {
    std::string lines;
    for (const char* keysym : keysyms)
      lines += std::string("Keysym ") + keysym + " down\nKeysym " + keysym + " up\n";
    return lines;
  }

  int argc_ = 1;
  char name_[16] = "portal_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
  QString address_;
  int daemonPid_ = 0;
  std::unique_ptr<QDBusConnection> bus_;
  std::unique_ptr<QProcess> portal_;
  test::TempDir dir_;
  std::unique_ptr<QWidget> ourWindow_;  // never active: the focus is elsewhere already
};

TEST_F(PortalTest, WithoutThePortalItCannotType) {
  PortalKeystrokeSender sender(*bus_, ourWindow_.get());
  EXPECT_FALSE(sender.CanType());
}

TEST_F(PortalTest, RowsAreTypedAsKeysymsInOneSessionAskedForOnce) {
  StartPortal("grant");
  PortalKeystrokeSender sender(*bus_, ourWindow_.get());
  ASSERT_TRUE(sender.CanType());
  EXPECT_EQ(Log(), "") << "nothing is asked before a row is chosen";

  sender.Send(Row(U"1000", U"Brussel"));
  const std::string first = "CreateSession\nSelectDevices types=1 persist_mode=1\nStart\n" +
                            Keys({"0x31", "0x30", "0x30", "0x30", "0xff09", "0x42", "0x72",
                                  "0x75", "0x73", "0x73", "0x65", "0x6c"});
  EXPECT_TRUE(Spin([&] { return Log() == first; }, 5s)) << Log();

  sender.Send(Row(U"4000", U"Liège Ł"));
  const std::string second = first + Keys({"0x34", "0x30", "0x30", "0x30", "0xff09", "0x4c",
                                           "0x69", "0xe8", "0x67", "0x65", "0x20", "0x1000141"});
  EXPECT_TRUE(Spin([&] { return Log() == second; }, 5s)) << Log();
}

TEST_F(PortalTest, RefusedConsentPutsTheRowOnTheClipboardAndAsksAgainNextTime) {
  StartPortal("refuse");
  PortalKeystrokeSender sender(*bus_, ourWindow_.get());
  testing::internal::CaptureStderr();
  sender.Send(Row(U"1000", U"Brussel"));
  EXPECT_TRUE(Spin([&] { return QApplication::clipboard()->text() == "1000\tBrussel"; }, 5s));
  sender.Send(Row(U"4000", U"Liège"));
  EXPECT_TRUE(Spin([&] { return QApplication::clipboard()->text() == "4000\tLiège"; }, 5s));
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("toestemming"), std::string::npos) << told;
  EXPECT_NE(told.find("Ctrl+V"), std::string::npos) << told;
  const std::string once = "CreateSession\nSelectDevices types=1 persist_mode=1\nStart\n";
  EXPECT_EQ(Log(), once + once);
}

}  // namespace
}  // namespace vexo
