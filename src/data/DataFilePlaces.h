#pragma once

#include <string>

// Where Vexo's list lies. The program's own lies beside it and is named after
// it (Vexo.lst beside Vexo); a user who loads bpost's list gets a list of their
// own, which comes first: beside the program when that folder is the user's
// (a per-user or portable install), else in the user's data folder
// ($XDG_DATA_HOME/vexo/Vexo.lst, %LOCALAPPDATA%\Vexo\Vexo.lst), so that the
// other users of the machine keep theirs.
namespace vexo {

struct DataFilePlaces {
  std::string user;     // in the user's data folder; empty when the system names none
  std::string program;  // beside the program

  // The list Vexo reads: the one in the user's data folder where there is one,
  // else the program's.
  std::string InUse() const;
  bool UsesUsersFolder() const;

  // Where a list that the user loads is written: over the list in use when
  // that is in the user's data folder; else beside the program when the user
  // owns that folder; else in the user's data folder.
  std::string ForLoadedList() const;
};

// The places of the running program.
DataFilePlaces FindDataFilePlaces();

// The places for a program list at `program` and the user's data folder
// `userFolder` (empty for none).
DataFilePlaces DataFilePlacesFor(std::string program, const std::string& userFolder);

}  // namespace vexo
