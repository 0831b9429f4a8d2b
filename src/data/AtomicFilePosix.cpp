// Replacing a file on POSIX through a directory descriptor: the directory is
// opened once (for the installed list, component by component, checking who
// owns each step), the new file is written without a name where the file
// system offers O_TMPFILE, and renameat puts it over the name.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/AtomicFile.h"
#include "data/File.h"
#include "data/TempName.h"

namespace vexo {
namespace {

using Kind = AtomicWriteError::Kind;

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  int Release() { return std::exchange(fd_, -1); }
  // Closes now and reports what close said (NFS reports write errors there).
  int Close() { return ::close(std::exchange(fd_, -1)); }

 private:
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_;
};

// The temporary name that a signal handler must remove, in fixed storage,
// since a handler may touch nothing else.
char gTempName[NAME_MAX + 1];
volatile std::sig_atomic_t gTempDirectory = -1;

extern "C" void RemoveTempAndDie(int signal) {
  if (gTempDirectory >= 0) ::unlinkat(gTempDirectory, gTempName, 0);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

class SignalGuard {
 public:
  SignalGuard() {
    for (int i = 0; i < 3; ++i) previous_[i] = std::signal(kSignals[i], RemoveTempAndDie);
  }
  // From now on a signal removes this name in this directory.
  void Arm(int directory, const std::string& name) {
    gTempDirectory = -1;
    std::memcpy(gTempName, name.c_str(), name.size() + 1);
    gTempDirectory = directory;
  }
  void Disarm() { gTempDirectory = -1; }
  ~SignalGuard() {
    Disarm();
    for (int i = 0; i < 3; ++i) std::signal(kSignals[i], previous_[i]);
  }
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

 private:
  static constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
  void (*previous_[3])(int) = {};
};

[[noreturn]] void Fail(const std::string& path, const std::string& what, int error) {
  const bool denied = error == EACCES || error == EPERM || error == EROFS;
  throw AtomicWriteError(path + ": kan " + what + ": " + std::strerror(error),
                         denied ? Kind::Denied : Kind::Failed);
}

[[noreturn]] void Refuse(const std::string& what) {
  throw AtomicWriteError(what + "; daar komt geen bestand dat iedereen leest", Kind::Untrusted);
}

bool TrustedOwner(uid_t owner) {
  return owner == 0 || owner == ::geteuid();
}

std::string OwnerName(uid_t owner) {
  if (const passwd* entry = ::getpwuid(owner)) return entry->pw_name;
  return "uid " + std::to_string(owner);
}

// The names of a path, last first, so the next one is at the back.
std::vector<std::string> ComponentsLastFirst(const std::string& path) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const size_t end = slash == std::string::npos ? path.size() : slash;
    if (end > start) names.insert(names.begin(), path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

std::string ReadLinkAt(int directory, const char* name) {
  std::string target(256, '\0');
  while (true) {
    const ssize_t length = ::readlinkat(directory, name, target.data(), target.size());
    if (length < 0) return {};
    if (static_cast<size_t>(length) < target.size()) {
      target.resize(static_cast<size_t>(length));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

void CheckOwner(int fd, const std::string& shown, const std::string& path) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) Fail(path, "de map " + shown + " niet openen", errno);
  if (!TrustedOwner(info.st_uid))
    Refuse(shown + ": de map is van " + OwnerName(info.st_uid) + ", niet van root of van jou");
}

// Walks to `directory` one name at a time from "/" (or the working directory),
// following links by hand, so that every directory and every link on the way
// is seen: each must belong to root or the running user. Returns a descriptor
// of the directory that was reached, not of whatever the path names later.
Fd OpenTrustedDirectory(const std::string& directory, const std::string& path) {
  const bool absolute = directory.front() == '/';
  std::string shown = absolute ? "/" : ".";
  Fd at(::open(shown.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!at.Valid()) Fail(path, "de map " + shown + " niet openen", errno);
  CheckOwner(at.Get(), shown, path);
  std::vector<std::string> pending = ComponentsLastFirst(directory);
  int links = 0;
  while (!pending.empty()) {
    const std::string name = std::move(pending.back());
    pending.pop_back();
    if (name == ".") continue;
    shown = PathIn(shown, name);
    struct stat info {};
    if (::fstatat(at.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
      Fail(path, "geen tijdelijk bestand maken in " + directory, errno);
    if (S_ISLNK(info.st_mode)) {
      if (!TrustedOwner(info.st_uid))
        Refuse(shown + ": een koppeling van " + OwnerName(info.st_uid) +
               ", niet van root of van jou");
      const std::string target = ReadLinkAt(at.Get(), name.c_str());
      if (target.empty() || ++links > 40)
        Fail(path, "de map " + directory + " niet openen", target.empty() ? errno : ELOOP);
      for (auto& step : ComponentsLastFirst(target)) pending.push_back(std::move(step));
      if (target.front() == '/') {
        at = Fd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!at.Valid()) Fail(path, "de map / niet openen", errno);
        shown = "/";
      } else {
        shown.resize(shown.size() - name.size());
      }
      continue;
    }
    Fd next(::openat(at.Get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.Valid()) Fail(path, "geen tijdelijk bestand maken in " + directory, errno);
    CheckOwner(next.Get(), shown, path);
    at = std::move(next);
  }
  return at;
}

uint64_t RandomValue() {
  uint64_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) == sizeof value) return value;
  return TempDigitsFrom(static_cast<uint64_t>(::getpid()), static_cast<uint64_t>(std::time(nullptr)));
}

}  // namespace

struct FilePlace::Handle {
  const FilePlace& place;  // its path, directory, name and readers
  Fd fd;  // the directory, opened for reading (listing) and fsync

  // Temporary files of earlier runs that were killed: only ordinary files of
  // the running user under the exact pattern. Best effort.
  void RemoveStaleTemporaries() const {
    Fd listing(::openat(fd.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing.Valid()) return;
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(::fdopendir(listing.Get()), ::closedir);
    if (!entries) return;
    listing.Release();
    while (const dirent* entry = ::readdir(entries.get())) {
      if (!IsTempNameFor(entry->d_name, place.name_)) continue;
      struct stat info {};
      if (::fstatat(fd.Get(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
        ::unlinkat(fd.Get(), entry->d_name, 0);
    }
  }

  mode_t CreationMode() const { return place.readers_ == Readers::Everyone ? 0644 : 0666; }

  // Sets the mode, writes, flushes to the disk. Throws after `cleanUp`.
  template <typename CleanUp>
  void Fill(Fd& file, const std::string& bytes, CleanUp cleanUp) const {
    auto abandon = [&](const std::string& what, int error) {
      cleanUp();
      Fail(place.path_, what, error);
    };
    // The umask may have taken bits that every reader needs.
    if (place.readers_ == Readers::Everyone && ::fchmod(file.Get(), 0644) != 0)
      abandon("de rechten niet zetten", errno);
    size_t written = 0;
    while (written < bytes.size()) {
      const ssize_t n = ::write(file.Get(), bytes.data() + written, bytes.size() - written);
      if (n < 0) {
        if (errno == EINTR) continue;
        abandon("niet schrijven", errno);
      }
      written += static_cast<size_t>(n);
    }
    if (::fsync(file.Get()) != 0) abandon("niet schrijven", errno);
  }

  // A file without a name; nothing when the file system cannot make one.
  Fd CreateUnnamed() const {
    Fd file(::openat(fd.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, CreationMode()));
    if (!file.Valid() && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
      Fail(place.path_, "geen tijdelijk bestand maken in " + place.directory_, errno);
    return file;
  }

  // Gives the unnamed file a temporary name; false when the system allows
  // neither way of naming it (no CAP_DAC_READ_SEARCH and no /proc).
  bool NameUnnamed(const Fd& file, std::string& tempName, SignalGuard& guard) const {
    const std::string procPath = "/proc/self/fd/" + std::to_string(file.Get());
    for (int attempt = 0; attempt < 100; ++attempt) {
      tempName = TempNameFor(place.name_, RandomValue());
      guard.Arm(fd.Get(), tempName);
      if (::linkat(file.Get(), "", fd.Get(), tempName.c_str(), AT_EMPTY_PATH) == 0) return true;
      if (errno != EEXIST &&
          ::linkat(AT_FDCWD, procPath.c_str(), fd.Get(), tempName.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
      const int error = errno;
      guard.Disarm();
      if (error == EACCES || error == EROFS || error == ENOSPC || error == EDQUOT)
        Fail(place.path_, "niet vervangen", error);
      if (error != EEXIST) return false;
    }
    Fail(place.path_, "geen tijdelijk bestand maken in " + place.directory_, EEXIST);
  }

  // The fallback: a named temporary file, created exclusively.
  Fd CreateNamed(std::string& tempName, SignalGuard& guard) const {
    for (int attempt = 0; attempt < 100; ++attempt) {
      tempName = TempNameFor(place.name_, RandomValue());
      guard.Arm(fd.Get(), tempName);
      Fd file(::openat(fd.Get(), tempName.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, CreationMode()));
      if (file.Valid()) return file;
      const int error = errno;
      guard.Disarm();
      if (error != EEXIST)
        Fail(place.path_, "geen tijdelijk bestand maken in " + place.directory_, error);
    }
    Fail(place.path_, "geen tijdelijk bestand maken in " + place.directory_, EEXIST);
  }
};

FilePlace::Handle* FilePlace::OpenDirectory() const {
  if (name_.size() + kTempNameExtra > NAME_MAX)
    throw AtomicWriteError(path_ + ": kan niet schrijven: de naam is te lang", Kind::Failed);

  Fd fd;
  if (readers_ == Readers::Everyone) {
    const Fd reached = OpenTrustedDirectory(directory_, path_);
    fd = Fd(::openat(reached.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  } else {
    fd = Fd(::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
  if (!fd.Valid()) Fail(path_, "geen tijdelijk bestand maken in " + directory_, errno);

  if (readers_ == Readers::Everyone) {
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) Fail(path_, "de map " + directory_ + " niet openen", errno);
    if (!TrustedOwner(info.st_uid))
      Refuse(directory_ + ": de map is van " + OwnerName(info.st_uid) +
             ", niet van root of van jou");
    // Others who may write there could swap names under us, unless the sticky
    // bit keeps them to their own entries.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0) {
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
      Refuse(directory_ + ": andere gebruikers mogen in deze map schrijven (rechten " + mode +
             ")");
    }
  }
  return new Handle{*this, std::move(fd)};
}

void FilePlace::HandleDeleter::operator()(Handle* handle) const {
  delete handle;
}

CurrentEntry FilePlace::Current() const {
  const Handle& handle = *handle_;
  CurrentEntry entry;
  // Non-blocking, so that a named pipe at the name is seen, not waited on.
  Fd file(::openat(handle.fd.Get(), name_.c_str(),
                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.Valid()) {
    const int error = errno;
    struct stat info {};
    if (error == ENOENT) {
      entry.kind = CurrentEntry::Kind::Missing;
    } else if (::fstatat(handle.fd.Get(), name_.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
               S_ISLNK(info.st_mode)) {
      entry.kind = CurrentEntry::Kind::Link;
      entry.linkTarget = ReadLinkAt(handle.fd.Get(), name_.c_str());
    } else {
      entry.kind = CurrentEntry::Kind::Unreadable;
    }
    return entry;
  }
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    entry.kind = CurrentEntry::Kind::Other;
    return entry;
  }
  char buffer[65536];
  while (true) {
    const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      entry.kind = CurrentEntry::Kind::Unreadable;
      entry.bytes.clear();
      return entry;
    }
    if (got == 0) break;
    entry.bytes.append(buffer, static_cast<size_t>(got));
  }
  entry.kind = CurrentEntry::Kind::File;
  return entry;
}

void FilePlace::Replace(const std::string& bytes) {
  const Handle& handle = *handle_;
  handle.RemoveStaleTemporaries();

  SignalGuard guard;
  std::string tempName;
  const auto removeTemp = [&] {
    guard.Disarm();
    if (!tempName.empty()) ::unlinkat(handle.fd.Get(), tempName.c_str(), 0);
  };
  bool named = false;
  if (Fd file = handle.CreateUnnamed(); file.Valid()) {
    handle.Fill(file, bytes, [] {});
    named = handle.NameUnnamed(file, tempName, guard);
    if (!named) tempName.clear();
  }
  if (!named) {
    Fd file = handle.CreateNamed(tempName, guard);
    handle.Fill(file, bytes, removeTemp);
    if (file.Close() != 0) {
      const int error = errno;
      removeTemp();
      Fail(path_, "niet schrijven", error);
    }
  }
  if (::renameat(handle.fd.Get(), tempName.c_str(), handle.fd.Get(), name_.c_str()) != 0) {
    const int error = errno;
    removeTemp();
    Fail(path_, "niet vervangen", error);
  }
  guard.Disarm();
  // The rename is in the directory; a power cut before the directory reaches
  // the disk could bring the old name back.
  if (::fsync(handle.fd.Get()) != 0 && errno != EINVAL)
    throw AtomicWriteError(path_ + ": vervangen, maar de map " + directory_ +
                               " is niet op de schijf vastgelegd: " + std::strerror(errno),
                           Kind::Unsynced);
}

void RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) Fail(path, "niet verwijderen", errno);
}

void MakeFolders(const std::string& path) {
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string folder = path.substr(0, end);
    if (!folder.empty() && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      Fail(folder, "de map niet maken", errno);
    if (end == std::string::npos) break;
  }
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    Fail(path, "de map niet maken", ::stat(path.c_str(), &info) != 0 ? errno : ENOTDIR);
}

}  // namespace vexo
