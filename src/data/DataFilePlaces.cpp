/*
 * Picks the list that is read and where a loaded list is written, from a user path that may be
 * empty and the program's path. Candidates orders the two, FirstPresent takes the first that
 * exists, and ForLoadedList chooses the target from the list in use.
 */
#include "data/DataFilePlaces.h"

#include <utility>

#include "data/File.h"
#include "data/ListFileReader.h"

namespace vexo {

std::vector<std::string> DataFilePlaces::Candidates() const {
  std::vector<std::string> candidates;
  // An empty user path is never a candidate.
  if (!user.empty()) candidates.push_back(user);
  candidates.push_back(program);
  return candidates;
}

std::string DataFilePlaces::InUse() const {
  const std::string present = FirstPresent(Candidates());
  // The program's path is returned even when no file stands there.
  return present.empty() ? program : present;
}

bool DataFilePlaces::IsUsers(const std::string& path) const {
  return !user.empty() && path == user;
}

std::string DataFilePlaces::ForLoadedList(const std::string& inUse,
                                          bool programFolderIsOwn) const {
  if (IsUsers(inUse)) return user;
  // With no user path, the program's path is the only choice left.
  if (user.empty() || programFolderIsOwn) return program;
  return user;
}

std::string FirstPresent(const std::vector<std::string>& candidates) {
  for (const std::string& candidate : candidates)
    if (ListFileReader::Exists(candidate)) return candidate;
  return {};
}

DataFilePlaces DataFilePlacesFor(std::string program, const std::string& userFolder) {
  DataFilePlaces places;
  places.program = std::move(program);
  // The user path stays empty without a data folder, which Candidates and IsUsers rely on.
  if (!userFolder.empty()) places.user = PathIn(userFolder, kListName);
  return places;
}

DataFilePlaces FindDataFilePlaces() {
  return DataFilePlacesFor(ListFileReader::DataFilePath(), UserDataFolder());
}

}  // namespace vexo
