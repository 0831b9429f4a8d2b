#include "InstalledDataFile.h"

#include "data/DataFilePlaces.h"
#include "data/File.h"

#ifndef VEXO_BIN_TO_INSTALL_DIR
#error "VEXO_BIN_TO_INSTALL_DIR: the path from the installed tools to Vexo's directory"
#endif

namespace vexo::tools {
namespace {

// The directory part of a path, with its trailing separator; "./" or ".\" when
// there is none.
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of(kPathSeparator == '/' ? "/" : "/\\");
  if (slash == std::string::npos) return std::string(".") + kPathSeparator;
  return path.substr(0, slash + 1);
}

bool IsSeparator(char ch) {
  return ch == '/' || ch == kPathSeparator;
}

// `directory` (ending in a separator) joined with a relative path; each leading
// "../" takes a name off the directory, which is exact here since the
// executable's path has its links resolved.
std::string Joined(std::string directory, std::string relative) {
  while (relative.size() >= 3 && relative.compare(0, 2, "..") == 0 && IsSeparator(relative[2])) {
    const size_t end = directory.size() - 1;  // the trailing separator
    size_t start = end;
    while (start > 0 && !IsSeparator(directory[start - 1])) --start;
    const std::string name = directory.substr(start, end - start);
    if (start == 0 || name.empty() || name == "." || name == "..") break;
    directory.resize(start);
    relative.erase(0, 3);
  }
  return directory + relative;
}

}  // namespace

DataFileLookup InstalledDataFile(WhoseList whose) {
  const std::string toolDirectory = DirectoryOf(RunningExecutablePath());
  DataFileLookup lookup;
  if (whose == WhoseList::UsersFirst) {
    const std::string users = DataFilePlacesFor({}, UserDataFolder()).user;
    if (!users.empty()) lookup.tried.push_back(users);
  }
  lookup.tried.push_back(toolDirectory + "Vexo.lst");
  lookup.tried.push_back(Joined(toolDirectory, VEXO_BIN_TO_INSTALL_DIR) + kPathSeparator +
                         "Vexo.lst");
  for (const auto& candidate : lookup.tried) {
    if (IsVisibleOrdinaryFile(candidate)) {
      lookup.found = candidate;
      break;
    }
  }
  return lookup;
}

std::string TriedPlaces(const DataFileLookup& lookup) {
  std::string text;
  for (size_t i = 0; i < lookup.tried.size(); ++i) {
    if (i > 0) text += i + 1 == lookup.tried.size() ? " of " : ", ";
    text += lookup.tried[i];
  }
  return text;
}

}  // namespace vexo::tools
