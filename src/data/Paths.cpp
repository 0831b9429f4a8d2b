// Splitting and joining paths at the system's separators (File.h).
#include "data/File.h"

namespace vexo {
namespace {

#ifdef _WIN32
constexpr bool kDriveLetters = true;  // "C:\" is a root
#else
constexpr bool kDriveLetters = false;
#endif

}  // namespace

std::string FolderOf(const std::string& path) {
  const size_t separator = path.find_last_of(kPathSeparators);
  if (separator == std::string::npos) return ".";
  const bool root = separator == 0 || (kDriveLetters && separator == 2 && path[1] == ':');
  return path.substr(0, root ? separator + 1 : separator);
}

std::string FileNameOf(const std::string& path) {
  const size_t separator = path.find_last_of(kPathSeparators);
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string PathIn(const std::string& folder, const std::string& name) {
  if (!folder.empty() && IsPathSeparator(folder.back())) return folder + name;
  return folder + kPathSeparator + name;
}

}  // namespace vexo
