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
  if (!userFolder.empty()) places.user = PathIn(userFolder, kUsersListName);
  return places;
}

DataFilePlaces FindDataFilePlaces() {
  return DataFilePlacesFor(ListFileReader::DataFilePath(), UserDataFolder());
}

}  // namespace vexo
