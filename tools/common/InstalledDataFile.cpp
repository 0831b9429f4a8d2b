#include "InstalledDataFile.h"

#include "data/DataFilePlaces.h"
#include "data/File.h"

#ifndef VEXO_BIN_TO_INSTALL_DIR
#error "VEXO_BIN_TO_INSTALL_DIR: the path from the installed tools to Vexo's directory"
#endif

namespace vexo::tools {
namespace {

// `folder` joined with a relative path; each leading "../" takes a name off
// the folder, which is exact here since the executable's path has its links
// resolved.
std::string Joined(std::string folder, std::string relative) {
  while (relative.size() >= 3 && relative.compare(0, 2, "..") == 0 &&
         IsPathSeparator(relative[2])) {
    const std::string name = FileNameOf(folder);
    const bool top = folder.find_first_of(kPathSeparators) == std::string::npos;
    if (top || name.empty() || name == "." || name == "..") break;
    folder = FolderOf(folder);
    relative.erase(0, 3);
  }
  return PathIn(folder, relative);
}

}  // namespace

DataFileLookup InstalledDataFile(WhoseList whose) {
  const std::string toolFolder = FolderOf(RunningExecutablePath());
  DataFileLookup lookup;
  if (whose == WhoseList::UsersFirst) {
    const std::string users = DataFilePlacesFor({}, UserDataFolder()).user;
    if (!users.empty()) lookup.tried.push_back(users);
  }
  lookup.tried.push_back(PathIn(toolFolder, "Vexo.lst"));
  lookup.tried.push_back(PathIn(Joined(toolFolder, VEXO_BIN_TO_INSTALL_DIR), "Vexo.lst"));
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
