#include "builder/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace vexo::builder {
namespace {

// The temporary file that a signal handler must remove; a fixed buffer, since
// a handler may touch nothing else.
char gTempPath[4096];
volatile std::sig_atomic_t gTempPathSet = 0;

extern "C" void RemoveTempAndDie(int signal) {
  if (gTempPathSet) ::unlink(gTempPath);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

class SignalGuard {
 public:
  SignalGuard() {
    for (int i = 0; i < 3; ++i) previous_[i] = std::signal(kSignals[i], RemoveTempAndDie);
  }
  // From now on a signal removes this file.
  void Arm(const std::string& tempPath) {
    if (tempPath.size() >= sizeof gTempPath) return;
    std::memcpy(gTempPath, tempPath.c_str(), tempPath.size() + 1);
    gTempPathSet = 1;
  }
  ~SignalGuard() {
    for (int i = 0; i < 3; ++i) std::signal(kSignals[i], previous_[i]);
    gTempPathSet = 0;
  }
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

 private:
  static constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
  void (*previous_[3])(int) = {};
};

[[noreturn]] void Fail(const std::string& path, const std::string& what, int error) {
  const bool denied = error == EACCES || error == EPERM || error == EROFS;
  throw AtomicWriteError(path + ": kan " + what + ": " + std::strerror(error), denied);
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const std::filesystem::path target(path);
  const std::filesystem::path directory =
      target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  std::string tempPath = (directory / ("." + target.filename().string() + ".XXXXXX")).string();

  SignalGuard guard;
  const int fd = ::mkstemp(tempPath.data());
  if (fd < 0) Fail(path, "geen tijdelijk bestand maken in " + directory.string(), errno);
  guard.Arm(tempPath);

  auto abandon = [&](const std::string& what, int error) {
    ::close(fd);
    ::unlink(tempPath.c_str());
    Fail(path, what, error);
  };

  // mkstemp makes the file private; a data file is as readable as any other.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(fd, 0666 & ~mask) != 0) abandon("de rechten niet zetten", errno);

  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      abandon("niet schrijven", errno);
    }
    written += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) abandon("niet schrijven", errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(tempPath.c_str());
    Fail(path, "niet schrijven", error);
  }
  if (::rename(tempPath.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(tempPath.c_str());
    Fail(path, "niet vervangen", error);
  }
}

}  // namespace vexo::builder
