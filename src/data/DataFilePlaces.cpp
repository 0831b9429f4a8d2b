#include "data/DataFilePlaces.h"

#include <utility>

#include "data/File.h"
#include "data/ListFileReader.h"

namespace vexo {
namespace {

// The user's list has one name whatever the program is called: the tools,
// named otherwise, find it too.
constexpr char kUsersListName[] = "Vexo.lst";

}  // namespace

std::string FolderOf(const std::string& path) {
  const size_t separator = path.find_last_of(kPathSeparators);
  if (separator == std::string::npos) return ".";
  if (separator == 0 || (separator == 2 && path[1] == ':'))
    return path.substr(0, separator + 1);  // a root keeps its separator
  return path.substr(0, separator);
}

std::string DataFilePlaces::InUse() const {
  return UsesUsersFolder() ? user : program;
}

bool DataFilePlaces::UsesUsersFolder() const {
  return !user.empty() && ListFileReader::Exists(user);
}

std::string DataFilePlaces::ForLoadedList() const {
  if (UsesUsersFolder()) return user;
  if (user.empty() || IsOwnFolder(FolderOf(program))) return program;
  return user;
}

DataFilePlaces DataFilePlacesFor(std::string program, const std::string& userFolder) {
  DataFilePlaces places;
  places.program = std::move(program);
  if (!userFolder.empty()) {
    places.user = userFolder;
    if (places.user.back() != kPathSeparator) places.user.push_back(kPathSeparator);
    places.user += kUsersListName;
  }
  return places;
}

DataFilePlaces FindDataFilePlaces() {
  return DataFilePlacesFor(ListFileReader::DataFilePath(), UserDataFolder());
}

}  // namespace vexo
