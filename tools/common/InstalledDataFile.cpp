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
  // The lists that Vexo reads, as for its window: the user's own first, then
  // the program's, here the Vexo beside the tools (the build tree, the Windows
  // folder)...
  const DataFilePlaces places =
      DataFilePlacesFor(PathIn(toolFolder, kListName),
                        whose == WhoseList::UsersFirst ? UserDataFolder() : std::string());
  DataFileLookup lookup;
  lookup.tried = places.Candidates();
  // ... or in Vexo's own folder of the installed layout.
  lookup.tried.push_back(PathIn(Joined(toolFolder, VEXO_BIN_TO_INSTALL_DIR), kListName));
  lookup.found = FirstPresent(lookup.tried);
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
