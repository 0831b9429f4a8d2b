// The file system on Linux and other POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "data/File.h"
#include "data/VexoError.h"

namespace vexo {
namespace {

// Reads through the descriptor with pread, never a mapping: a file that
// another program truncates while we hold it then reads short instead of
// crashing us. A file renamed over ours is not seen; the descriptor still
// reads the old one.
class PosixFile : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { ::close(fd_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  size_t ReadAt(int64_t offset, unsigned char* out, size_t length) const override {
    size_t done = 0;
    while (done < length) {
      const ssize_t got = ::pread(fd_, out + done, length - done,
                                  static_cast<off_t>(offset) + static_cast<off_t>(done));
      if (got < 0) {
        if (errno == EINTR) continue;
        throw VexoError(ErrorCause::ReadFailed, std::string("lezen mislukt: ") + std::strerror(errno));
      }
      if (got == 0) break;  // the end of the file
      done += static_cast<size_t>(got);
    }
    return done;
  }

  int64_t Size() const override {
    struct stat info {};
    if (::fstat(fd_, &info) != 0)
      throw VexoError(ErrorCause::ReadFailed, std::string("lezen mislukt: ") + std::strerror(errno));
    return static_cast<int64_t>(info.st_size);
  }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<File> OpenFileForReading(const std::string& path) {
  // Non-blocking, so that a named pipe given by mistake is refused at once
  // instead of waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw VexoError(ErrorCause::OpenFailed, path + ": " + std::strerror(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    throw VexoError(ErrorCause::OpenFailed, path + ": geen gewoon bestand");
  }
  return std::make_unique<PosixFile>(fd);
}

bool IsVisibleOrdinaryFile(const std::string& path) {
  const std::string name = FileNameOf(path);
  if (name.empty() || name.front() == '.') return false;
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string UserDataFolder() {
  // An XDG_DATA_HOME that is not absolute is invalid and is ignored.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && dataHome[0] == '/') return PathIn(dataHome, "vexo");
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return PathIn(home, ".local/share/vexo");
  return {};
}

bool IsOwnFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
         ::access(path.c_str(), W_OK | X_OK) == 0;
}

std::string RunningExecutablePath() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : executable.string();
}

}  // namespace vexo
