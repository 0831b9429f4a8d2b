// One running copy: a later start reaches it, it brings its window back, and a
// socket left by a killed copy does not block the next start.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstring>
#include <future>
#include <string>

#include "qt/SingleInstance.h"
#include "support/TempDir.h"

namespace vexo {
namespace {

class SingleInstanceTest : public ::testing::Test {
 protected:
  // A later start runs in a thread of its own while this one, the running
  // copy, keeps its event loop turning.
  bool LaterStartHandsOver() {
    std::future<bool> later = std::async(std::launch::async, [this] {
      return SingleInstance(name_).HandOverToRunningCopy();
    });
    QElapsedTimer waited;
    waited.start();
    while (later.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready &&
           waited.elapsed() < 10000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return later.get();
  }

  int argc_ = 1;
  char name0_[16] = "single_instance";
  char* argv_[2] = {name0_, nullptr};
  QCoreApplication app_{argc_, argv_};
  test::TempDir dir_;
  QString name_ = QString::fromStdString((dir_.Path() / "vexo.socket").string());
};

TEST_F(SingleInstanceTest, LaterStartReachesTheRunningCopyWhichBringsItsWindowBack) {
  SingleInstance running(name_);
  ASSERT_TRUE(running.Listen());
  int wanted = 0;
  QObject::connect(&running, &SingleInstance::WindowWanted, [&] { ++wanted; });
  EXPECT_TRUE(LaterStartHandsOver());
  EXPECT_EQ(wanted, 1);
  EXPECT_TRUE(LaterStartHandsOver());
  EXPECT_EQ(wanted, 2);
}

TEST_F(SingleInstanceTest, FirstStartFindsNobodyAndBecomesTheRunningCopy) {
  SingleInstance first(name_);
  EXPECT_FALSE(first.HandOverToRunningCopy());
  EXPECT_TRUE(first.Listen());
  // A second copy that would listen at the same moment keeps off.
  EXPECT_FALSE(SingleInstance(name_).Listen());
}

TEST_F(SingleInstanceTest, SocketLeftByAKilledCopyIsTakenOver) {
  // What a killed copy leaves: a socket file nobody listens on.
  const std::string path = name_.toStdString();
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof(address.sun_path));
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  close(fd);

  SingleInstance next(name_);
  EXPECT_FALSE(next.HandOverToRunningCopy());
  ASSERT_TRUE(next.Listen());
  int wanted = 0;
  QObject::connect(&next, &SingleInstance::WindowWanted, [&] { ++wanted; });
  EXPECT_TRUE(LaterStartHandsOver());
  EXPECT_EQ(wanted, 1);
}

TEST(SingleInstanceName, OneChannelPerDisplay) {
  struct Case {
    const char* display;
    const char* wayland;
  };
  const Case cases[] = {{":0", ""}, {":1", ""}, {"", "wayland-0"}, {"", "wayland-1"}};
  std::vector<QString> names;
  for (const Case& c : cases) {
    qputenv("DISPLAY", c.display);
    qputenv("WAYLAND_DISPLAY", c.wayland);
    names.push_back(SingleInstance::ChannelName());
    EXPECT_EQ(SingleInstance::ChannelName(), names.back()) << "the same display, the same name";
    EXPECT_TRUE(names.back().contains(QString::number(getuid()))) << names.back().toStdString();
  }
  for (size_t i = 0; i < names.size(); ++i)
    for (size_t j = i + 1; j < names.size(); ++j) EXPECT_NE(names[i], names[j]);
}

}  // namespace
}  // namespace vexo
