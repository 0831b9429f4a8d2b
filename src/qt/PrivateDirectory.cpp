#include "qt/PrivateDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vexo {
namespace {

constexpr mode_t kPrivateMode = 0700;

// A directory handle that closes itself.
class DirectoryHandle {
 public:
  explicit DirectoryHandle(const std::string& path)
      : fd_(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {}
  ~DirectoryHandle() {
    if (fd_ >= 0) close(fd_);
  }
  DirectoryHandle(const DirectoryHandle&) = delete;
  DirectoryHandle& operator=(const DirectoryHandle&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

// Why `path` could not be opened as a directory, in words.
std::string WhyNotOpened(const std::string& path, int error) {
  struct stat seen {};
  if (lstat(path.c_str(), &seen) == 0) {
    if (S_ISLNK(seen.st_mode)) return path + " is een symbolische koppeling";
    if (!S_ISDIR(seen.st_mode)) return path + " is geen map";
  }
  return path + ": " + std::strerror(error);
}

std::string WhyNotPrivate(const std::string& path, const struct stat& seen, uid_t user) {
  if (!S_ISDIR(seen.st_mode)) return path + " is geen map";
  if (seen.st_uid != user)
    return path + " is van een andere gebruiker (uid " + std::to_string(seen.st_uid) + ")";
  const mode_t mode = seen.st_mode & 07777;
  if (mode != kPrivateMode) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode));
    return path + " heeft rechten " + octal + " in plaats van 0700";
  }
  return {};
}

}  // namespace

std::string WhyNotPrivate(const std::string& path, uid_t user) {
  const DirectoryHandle directory(path);
  if (directory.Fd() < 0) return WhyNotOpened(path, errno);
  struct stat seen {};
  if (fstat(directory.Fd(), &seen) != 0) return path + ": " + std::strerror(errno);
  return WhyNotPrivate(path, seen, user);
}

std::string MakePrivateDirectory(const std::string& path, uid_t user) {
  if (mkdir(path.c_str(), kPrivateMode) == 0) {
    // Made just now, so ours: the umask can only have taken bits away from
    // 0700, and nobody else could enter it in between. Give them back.
    const DirectoryHandle directory(path);
    struct stat seen {};
    if (directory.Fd() >= 0 && fstat(directory.Fd(), &seen) == 0 && S_ISDIR(seen.st_mode) &&
        seen.st_uid == user && (seen.st_mode & 07777 & ~kPrivateMode) == 0) {
      fchmod(directory.Fd(), kPrivateMode);
    }
  } else if (errno != EEXIST) {
    return path + ": " + std::strerror(errno);
  }
  return WhyNotPrivate(path, user);
}

}  // namespace vexo
