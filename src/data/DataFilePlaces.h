#pragma once

#include <string>
#include <vector>

// Where Vexo's list lies. The program's own lies beside it and is named after
// it (Vexo.lst beside Vexo); a user who loads bpost's list gets a list of their
// own, which comes first: beside the program when that folder is the user's
// (a per-user or portable install), else in the user's data folder
// ($XDG_DATA_HOME/vexo/Vexo.lst, %LOCALAPPDATA%\Vexo\Vexo.lst), so that the
// other users of the machine keep theirs. The tools, named otherwise, look at
// the same places for the Vexo installed with them.
namespace vexo {

// The name of the user's own list, and of the list of the Vexo installed with
// the tools, whatever the program that reads it is called.
inline constexpr char kListName[] = "Vexo.lst";

struct DataFilePlaces {
  std::string user;     // in the user's data folder; empty when the system names none
  std::string program;  // beside the program

  // The lists Vexo looks at, in order: the user's own first (where the system
  // names a data folder), then the program's.
  std::vector<std::string> Candidates() const;
  // The list Vexo reads: the first candidate that is there, else the program's.
  std::string InUse() const;
  // Whether `path` is the user's own list in their data folder.
  bool IsUsers(const std::string& path) const;

  // Where a list that the user loads is written, decided from the list in use
  // alone: over it when it is the user's own; else beside the program when
  // the user owns the program's folder (`programFolderIsOwn`, IsOwnFolder) or
  // the system names no data folder; else in the user's data folder.
  std::string ForLoadedList(const std::string& inUse, bool programFolderIsOwn) const;
};

// The first of `candidates` that is there (an ordinary file the user may see);
// empty when none is.
std::string FirstPresent(const std::vector<std::string>& candidates);

// The places of the running program.
DataFilePlaces FindDataFilePlaces();

// The places for a program list at `program` and the user's data folder
// `userFolder` (empty for none).
DataFilePlaces DataFilePlacesFor(std::string program, const std::string& userFolder);

}  // namespace vexo
