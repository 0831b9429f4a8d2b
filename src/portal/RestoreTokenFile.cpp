#include "portal/RestoreTokenFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace vexo::portal {
namespace {

// Portals hand out UUID-like tokens; anything longer or stranger is not ours.
constexpr size_t kLongestToken = 256;

bool LooksLikeToken(const std::string& token) {
  return !token.empty() && token.size() <= kLongestToken &&
         std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

// Creates the folder and its missing parents, the last one for the user alone.
bool MakeFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder.parent_path(), error);
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::filesystem::path RestoreTokenFile::DefaultPath() {
  std::filesystem::path state;
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && xdg[0] == '/') {
    state = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    state = std::filesystem::path(home) / ".local" / "state";
  } else {
    return {};
  }
  return state / "vexo" / "portal-restore-token";
}

std::string RestoreTokenFile::Load() const {
  if (path_.empty()) return {};
  const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return {};
  std::string token(kLongestToken + 1, '\0');
  const ssize_t size = read(fd, token.data(), token.size());
  close(fd);
  if (size <= 0) return {};
  token.resize(static_cast<size_t>(size));
  while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
  return LooksLikeToken(token) ? token : std::string();
}

bool RestoreTokenFile::Save(const std::string& token) const {
  if (path_.empty() || !LooksLikeToken(token) || !MakeFolder(path_.parent_path())) return false;
  // Written beside the file and renamed over it: a reader sees the old token
  // or the new one, never part of one.
  std::string temporary = path_.string() + ".XXXXXX";
  const int fd = mkstemp(temporary.data());  // 0600
  if (fd < 0) return false;
  const std::string line = token + '\n';
  const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
                       fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  if (!written || !closed || rename(temporary.c_str(), path_.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace vexo::portal
