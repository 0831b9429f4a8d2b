// One running copy: a later start reaches it, it brings its window back, and a
// socket left by a killed copy does not block the next start. Nobody else can
// take part: the channel lives in a directory only the user can enter, both
// ends talk only to the user's own processes, and an end that misbehaves costs
// at most the answer limit and a few bytes.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <tuple>
#include <vector>

#include "qt/SingleInstance.h"
#include "support/TempDir.h"

#ifndef VEXO_HOSTILE_PEER
#error "VEXO_HOSTILE_PEER must name the hostile peer program"
#endif

namespace vexo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A uid no process of this test runs as.
uid_t SomeoneElse() {
  return geteuid() + 1;
}

bool CanRunAsAnotherUser() {
  return geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty();
}

// `fd`'s other end, as `path` names it.
bool ConnectTo(int fd, const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// Runs `work` in a thread of its own while this thread, the running copy,
// keeps its event loop turning.
template <typename Result>
Result WhilePumping(std::function<Result()> work) {
  std::future<Result> done = std::async(std::launch::async, std::move(work));
  QElapsedTimer waited;
  waited.start();
  while (done.wait_for(1ms) != std::future_status::ready && waited.elapsed() < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done.get();
}

// vexo_hostile_peer, as this user or (root only) as nobody. A copy of it lies
// in `shared`, where nobody can run it.
class Peer {
 public:
  enum class As { ThisUser, Nobody };
  Peer(As as, const fs::path& shared, const QStringList& arguments) {
    const fs::path program = shared / "vexo_hostile_peer";
    if (!fs::exists(program)) fs::copy_file(VEXO_HOSTILE_PEER, program);
    if (as == As::Nobody) {
      process_.start(QStringLiteral("setpriv"),
                     QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--",
                                 QString::fromStdString(program.string())} +
                         arguments);
    } else {
      process_.start(QString::fromStdString(program.string()), arguments);
    }
  }
  ~Peer() {
    process_.kill();
    process_.waitForFinished();
  }
  // Waits for the line "listening" (or the end).
  bool Listening() {
    while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
    }
    return process_.readLine() == "listening\n";
  }
  // Waits for the end while the running copy's event loop turns; the status.
  int Finished() {
    QElapsedTimer waited;
    waited.start();
    while (process_.state() != QProcess::NotRunning && waited.elapsed() < 20000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      process_.waitForFinished(5);
    }
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }
  QByteArray Output() { return process_.readAllStandardOutput(); }

 private:
  QProcess process_;
};

class SingleInstanceTest : public ::testing::Test {
 protected:
  SingleInstanceTest() {
    // Another user can reach into here, and nowhere else in the test.
    fs::permissions(shared_.Path(), fs::perms::all | fs::perms::sticky_bit);
  }

  bool LaterStartHandsOver(uid_t user = geteuid()) {
    return WhilePumping<HandOverOutcome>([this, user] {
             return SingleInstance(name_, user).HandOverToRunningCopy();
           }) == HandOverOutcome::HandedOver;
  }

  int argc_ = 1;
  char name0_[16] = "single_instance";
  char* argv_[2] = {name0_, nullptr};
  QCoreApplication app_{argc_, argv_};
  test::TempDir dir_;     // private, as the channel's directory is
  test::TempDir shared_;  // open to everyone, as /tmp is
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

// Starting Vexo with files (dragged onto its icon) while it runs: the running
// copy brings its window back and loads them, after the later start has its
// answer.
TEST_F(SingleInstanceTest, LaterStartHandsItsFilesToTheRunningCopy) {
  SingleInstance running(name_);
  ASSERT_TRUE(running.Listen());
  int wanted = 0;
  QStringList loaded;
  QObject::connect(&running, &SingleInstance::WindowWanted, [&] { ++wanted; });
  QObject::connect(&running, &SingleInstance::FilesWanted,
                   [&](const QStringList& files) { loaded += files; });
  const QStringList files = {QStringLiteral("/home/an/Downloads/zipcodes_num_nl_2025.xls"),
                             QStringLiteral("/home/an/Liège en Luik.csv")};
  EXPECT_EQ(WhilePumping<HandOverOutcome>(
                [this, files] { return SingleInstance(name_).HandOverToRunningCopy(files); }),
            HandOverOutcome::HandedOver);
  QCoreApplication::processEvents();
  EXPECT_EQ(wanted, 1);
  EXPECT_EQ(loaded, files);
  // More names than a command line holds: this start says so and loads none
  // of them beside the running copy.
  const QStringList many(SingleInstance::kMaxFilesBytes / 8, QStringLiteral("/a/b.xls"));
  EXPECT_EQ(SingleInstance(name_).HandOverToRunningCopy(many), HandOverOutcome::TooManyFiles);
  QCoreApplication::processEvents();
  EXPECT_EQ(loaded, files);
}

TEST_F(SingleInstanceTest, FirstStartFindsNobodyAndBecomesTheRunningCopy) {
  SingleInstance first(name_);
  EXPECT_EQ(first.HandOverToRunningCopy(), HandOverOutcome::NoneRuns);
  EXPECT_TRUE(first.Listen());
  // A second copy that would listen at the same moment keeps off.
  EXPECT_FALSE(SingleInstance(name_).Listen());
}

TEST_F(SingleInstanceTest, SocketLeftByAKilledCopyIsTakenOver) {
  // What a killed copy leaves: a socket file nobody listens on.
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = name_.toStdString();
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  close(fd);

  SingleInstance next(name_);
  EXPECT_EQ(next.HandOverToRunningCopy(), HandOverOutcome::NoneRuns);
  ASSERT_TRUE(next.Listen());
  int wanted = 0;
  QObject::connect(&next, &SingleInstance::WindowWanted, [&] { ++wanted; });
  EXPECT_TRUE(LaterStartHandsOver());
  EXPECT_EQ(wanted, 1);
}

// --- The other end misbehaves -------------------------------------------------

// One of the user's own processes holds the channel and answers wrongly (a
// copy that hangs, or worse): the later start gives up within the answer
// limit and says so, and does not take over a channel that is alive.
TEST_F(SingleInstanceTest, MisbehavingListenerOfThisUserCostsAtMostTheAnswerLimit) {
  struct Case {
    const char* mode;
    bool decidedAtOnce;  // by a closed connection, or by the first bytes of the flood
  };
  const Case cases[] = {{"silent", false}, {"closes", true}, {"slow", false}, {"flood", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Peer listener(Peer::As::ThisUser, shared_.Path(), {"listen", name_, c.mode});
    ASSERT_TRUE(listener.Listening());
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(SingleInstance(name_).HandOverToRunningCopy(), HandOverOutcome::NoAnswer);
    // The slow and flooding ones never stop: without a deadline for the whole
    // exchange and a limit on what is read, this would never return.
    const auto limit = SingleInstance::kAnswerLimit.count();
    EXPECT_LT(took.elapsed(), c.decidedAtOnce ? limit / 2 : 2 * limit);
    EXPECT_FALSE(SingleInstance(name_).Listen()) << "a live channel of this user was replaced";
  }
}

// Another user's process listens at the channel's name (only root could have
// put it in the private directory; here the test does): it is not talked to,
// not even an impostor that answers as a running copy does, and the channel is
// taken over so later starts reach the real running copy.
TEST_F(SingleInstanceTest, ListenerOfAnotherUserIsIgnoredAndReplaced) {
  if (!CanRunAsAnotherUser()) GTEST_SKIP() << "needs root and setpriv to run as nobody";
  for (const char* mode : {"silent", "closes", "impostor", "slow", "flood"}) {
    SCOPED_TRACE(mode);
    const std::string planted = (shared_.Path() / "planted.socket").string();
    Peer listener(Peer::As::Nobody, shared_.Path(),
                  {"listen", QString::fromStdString(planted), mode});
    ASSERT_TRUE(listener.Listening());
    fs::rename(planted, name_.toStdString());

    EXPECT_EQ(SingleInstance(name_).HandOverToRunningCopy(), HandOverOutcome::NoneRuns);
    SingleInstance running(name_);
    ASSERT_TRUE(running.Listen()) << "another user's listener was taken for a copy of ours";
    int wanted = 0;
    QObject::connect(&running, &SingleInstance::WindowWanted, [&] { ++wanted; });
    EXPECT_TRUE(LaterStartHandsOver());
    EXPECT_EQ(wanted, 1);
  }
}

// The running copy drops another user's request unanswered; the same request
// from this user is answered, so it is the user that makes the difference.
// The socket is made reachable on purpose here: in its private directory
// nobody else could connect to it at all.
TEST_F(SingleInstanceTest, RunningCopyAnswersOnlyThisUser) {
  if (!CanRunAsAnotherUser()) GTEST_SKIP() << "needs root and setpriv to run as nobody";
  SingleInstance running(name_);
  ASSERT_TRUE(running.Listen());
  int wanted = 0;
  QObject::connect(&running, &SingleInstance::WindowWanted, [&] { ++wanted; });
  const fs::path door = shared_.Path() / "door.socket";
  fs::create_hard_link(name_.toStdString(), door);
  fs::permissions(door, fs::perms::all);

  Peer stranger(Peer::As::Nobody, shared_.Path(), {"ask", QString::fromStdString(door.string())});
  EXPECT_EQ(stranger.Finished(), 1) << stranger.Output().toStdString();
  EXPECT_EQ(wanted, 0);
  Peer own(Peer::As::ThisUser, shared_.Path(), {"ask", QString::fromStdString(door.string())});
  EXPECT_EQ(own.Finished(), 0) << own.Output().toStdString();
  EXPECT_EQ(wanted, 1);
}

// The same check without another user: ends told to expect someone else
// refuse this user's processes, on either side.
TEST_F(SingleInstanceTest, EachEndChecksTheOtherEndsUser) {
  {
    SingleInstance running(name_, SomeoneElse());
    ASSERT_TRUE(running.Listen());
    int wanted = 0;
    QObject::connect(&running, &SingleInstance::WindowWanted, [&] { ++wanted; });
    EXPECT_FALSE(LaterStartHandsOver());
    EXPECT_EQ(wanted, 0);
  }
  SingleInstance running(name_);
  ASSERT_TRUE(running.Listen());
  int wanted = 0;
  QObject::connect(&running, &SingleInstance::WindowWanted, [&] { ++wanted; });
  EXPECT_FALSE(LaterStartHandsOver(SomeoneElse()));
  EXPECT_EQ(wanted, 0);
  EXPECT_TRUE(LaterStartHandsOver());
  EXPECT_EQ(wanted, 1);
}

// A caller of this user that sends something else than the request, or
// nothing, is cut off within the answer limit; the running copy stays
// available to the next start.
TEST_F(SingleInstanceTest, RunningCopyCutsOffCallersThatDoNotAskProperly) {
  SingleInstance running(name_);
  ASSERT_TRUE(running.Listen());
  int wanted = 0;
  QObject::connect(&running, &SingleInstance::WindowWanted, [&] { ++wanted; });
  QObject::connect(&running, &SingleInstance::FilesWanted, [&] { ++wanted; });
  using namespace std::string_literals;
  const std::string sends[] = {"", "show", "hello\n", std::string(1 << 20, 'x'),
                               // Files: too many bytes, no count, fewer bytes than
                               // announced, a name that is not absolute, an empty one.
                               "load 70000\n", "load \n", "load x\n", "load 9\n/a.xls\0"s,
                               "load 6\na.xls\0"s, "load 8\n/a.xls\0\0"s};
  for (const std::string& send : sends) {
    SCOPED_TRACE(send.substr(0, 8));
    const bool cutOff = WhilePumping<bool>([&] {
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      if (fd < 0 || !ConnectTo(fd, name_.toStdString())) return false;
      // Sends what it can without blocking; the rest the copy never takes.
      if (!send.empty()) (void)::send(fd, send.data(), send.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      pollfd ended{fd, POLLIN, 0};
      char c = 0;
      const bool closed =
          poll(&ended, 1, static_cast<int>(2 * SingleInstance::kAnswerLimit.count())) == 1 &&
          recv(fd, &c, 1, 0) <= 0;
      close(fd);
      return closed;
    });
    EXPECT_TRUE(cutOff) << "still connected, or it answered";
  }
  EXPECT_EQ(wanted, 0);
  EXPECT_TRUE(LaterStartHandsOver());
  EXPECT_EQ(wanted, 1);
}

// --- Where the channel lives ---------------------------------------------------

// A temporary folder and no runtime directory, as under su or ssh -X.
class ChannelPlaceTest : public ::testing::Test {
 protected:
  ChannelPlaceTest() {
    for (const char* name : kVariables)
      saved_.emplace_back(name, qgetenv(name), qEnvironmentVariableIsSet(name));
    qputenv("TMPDIR", QByteArray::fromStdString(tmp_.Path().string()));
    qputenv("DISPLAY", ":9");
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("XDG_RUNTIME_DIR");
  }
  ~ChannelPlaceTest() override {
    for (const auto& [name, value, set] : saved_) {
      if (set) {
        qputenv(name, value);
      } else {
        qunsetenv(name);
      }
    }
  }

  // The directory Vexo makes for itself in the temporary folder.
  fs::path Own() const { return tmp_.Path() / ("vexo-" + std::to_string(geteuid())); }
  static fs::path Folder(const QString& name) { return fs::path(name.toStdString()).parent_path(); }
  static mode_t Mode(const fs::path& path) {
    struct stat seen {};
    return lstat(path.c_str(), &seen) == 0 ? seen.st_mode & 07777 : 0;
  }
  static uid_t Owner(const fs::path& path) {
    struct stat seen {};
    return lstat(path.c_str(), &seen) == 0 ? seen.st_uid : 0;
  }

  static constexpr const char* kVariables[] = {"TMPDIR", "DISPLAY", "WAYLAND_DISPLAY",
                                               "XDG_RUNTIME_DIR"};
  std::vector<std::tuple<const char*, QByteArray, bool>> saved_;
  test::TempDir tmp_;
  test::TempDir elsewhere_;  // a private directory of this user (mkdtemp's 0700)
};

TEST_F(ChannelPlaceTest, OneChannelPerDisplay) {
  struct Case {
    const char* display;
    const char* wayland;
    const char* runtime;  // not private to this user, so not where the channel goes
  };
  // Two compositors may each name their socket wayland-1, in runtime
  // directories of their own (under su, or one run by another user).
  const fs::path first = elsewhere_.Path() / "first";
  const fs::path second = elsewhere_.Path() / "second";
  for (const fs::path& runtime : {first, second}) {
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::all);
  }
  const Case cases[] = {{":0", "", ""},
                        {":1", "", ""},
                        {"", "wayland-0", ""},
                        {"", "wayland-1", ""},
                        {"", "wayland-1", first.c_str()},
                        {"", "wayland-1", second.c_str()}};
  std::vector<QString> names;
  for (const Case& c : cases) {
    qputenv("DISPLAY", c.display);
    qputenv("WAYLAND_DISPLAY", c.wayland);
    qputenv("XDG_RUNTIME_DIR", c.runtime);
    names.push_back(SingleInstance::ChannelName());
    EXPECT_EQ(SingleInstance::ChannelName(), names.back()) << "the same display, the same name";
    EXPECT_TRUE(names.back().contains(QString::number(geteuid()))) << names.back().toStdString();
  }
  for (size_t i = 0; i < names.size(); ++i)
    for (size_t j = i + 1; j < names.size(); ++j) EXPECT_NE(names[i], names[j]);
}

// A runtime directory is used only when it is the user's alone; otherwise
// Vexo's own directory in the temporary folder is.
TEST_F(ChannelPlaceTest, RuntimeDirectoryOnlyWhenPrivate) {
  struct Case {
    const char* what;
    std::function<fs::path()> make;  // the directory $XDG_RUNTIME_DIR names
    bool used;
    bool rootOnly;
  };
  const fs::path runtime = elsewhere_.Path();
  const Case cases[] = {
      {"private", [&] { return runtime; }, true, false},
      {"readable by all",
       [&] {
         fs::create_directory(runtime / "open");
         fs::permissions(runtime / "open", fs::perms::owner_all | fs::perms::group_read |
                                               fs::perms::group_exec | fs::perms::others_read |
                                               fs::perms::others_exec);
         return runtime / "open";
       },
       false, false},
      {"a link to a private directory",
       [&] {
         fs::create_directory_symlink(runtime, tmp_.Path() / "link");
         return tmp_.Path() / "link";
       },
       false, false},
      {"another user's",
       [&] {
         fs::create_directory(runtime / "nobody");
         fs::permissions(runtime / "nobody", fs::perms::owner_all);
         EXPECT_EQ(chown((runtime / "nobody").c_str(), 65534, 65534), 0);
         return runtime / "nobody";
       },
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.rootOnly && geteuid() != 0) continue;
    const fs::path made = c.make();
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(made.string()));
    EXPECT_EQ(Folder(SingleInstance::ChannelName()), c.used ? made : Own());
  }
}

// Vexo's own directory: made private whatever the umask, used when it is
// private, and refused, untouched and unused, when anything is wrong with it.
TEST_F(ChannelPlaceTest, OwnDirectoryIsMadePrivateOrRefused) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> prepare;
    const char* problem;  // nullptr: the directory is used
    bool rootOnly;
  };
  const Case cases[] = {
      {"absent", [](const fs::path&) {}, nullptr, false},
      {"absent, umask 0277", [](const fs::path&) { umask(0277); }, nullptr, false},
      {"private already",
       [](const fs::path& own) {
         fs::create_directory(own);
         fs::permissions(own, fs::perms::owner_all);
       },
       nullptr, false},
      {"open to all",
       [](const fs::path& own) {
         fs::create_directory(own);
         fs::permissions(own, fs::perms::all);
       },
       "rechten 0777 in plaats van 0700", false},
      {"readable by the group",
       [](const fs::path& own) {
         fs::create_directory(own);
         fs::permissions(own, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
       },
       "rechten 0750 in plaats van 0700", false},
      {"a link to a private directory",
       [this](const fs::path& own) { fs::create_directory_symlink(elsewhere_.Path(), own); },
       "is een symbolische koppeling", false},
      {"a file", [](const fs::path& own) { std::ofstream(own) << "x"; }, "is geen map", false},
      {"another user's",
       [](const fs::path& own) {
         fs::create_directory(own);
         fs::permissions(own, fs::perms::owner_all);
         EXPECT_EQ(chown(own.c_str(), 65534, 65534), 0);
       },
       "is van een andere gebruiker (uid 65534)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.rootOnly && geteuid() != 0) continue;
    std::error_code ignored;
    fs::remove_all(Own(), ignored);
    const mode_t umaskBefore = umask(022);
    c.prepare(Own());
    const mode_t modeBefore = Mode(Own());
    const uid_t ownerBefore = Owner(Own());
    QString problem;
    const QString name = SingleInstance::ChannelName(&problem);
    umask(umaskBefore);
    if (c.problem == nullptr) {
      EXPECT_EQ(Folder(name), Own());
      EXPECT_EQ(Mode(Own()), 0700U);
      EXPECT_EQ(Owner(Own()), geteuid());
      EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
      continue;
    }
    EXPECT_TRUE(name.isEmpty()) << name.toStdString();
    EXPECT_TRUE(problem.startsWith(QString::fromStdString(Own().string())))
        << problem.toStdString();
    EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problem))) << problem.toStdString();
    EXPECT_EQ(Mode(Own()), modeBefore) << "the directory was changed";
    EXPECT_EQ(Owner(Own()), ownerBefore) << "the directory was changed";
    if (fs::is_directory(Own()) && !fs::is_symlink(Own())) {
      EXPECT_TRUE(fs::is_empty(Own()));
    }
    EXPECT_TRUE(fs::is_empty(elsewhere_.Path())) << "something was made behind the link";
    // Nothing may listen on the refused place either.
    EXPECT_FALSE(SingleInstance(name).Listen());
  }
}

}  // namespace
}  // namespace vexo
