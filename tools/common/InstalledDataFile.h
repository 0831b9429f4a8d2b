#pragma once

#include <string>
#include <vector>

// The data file of the Vexo program installed with the tools, which vexo-query
// reads and vexo-mklst checks or replaces when no file is named.
namespace vexo::tools {

struct DataFileLookup {
  std::string found;               // empty when no candidate exists
  std::vector<std::string> tried;  // every place looked at, in order
};

// Whose list is meant: the one Vexo reads for this user (their own list first,
// as the window does), or the one installed for everyone.
enum class WhoseList { UsersFirst, InstalledOnly };

// The user's own list in their data folder (UsersFirst only), else Vexo.lst
// beside the tool (the build tree, the Windows folder), else in Vexo's own
// directory of the installed layout (<prefix>/lib/vexo beside <prefix>/bin).
// Looks at these files only, so it costs three file tests at start-up.
DataFileLookup InstalledDataFile(WhoseList whose = WhoseList::UsersFirst);

// The places as one phrase for messages: "A of B".
std::string TriedPlaces(const DataFileLookup& lookup);

}  // namespace vexo::tools
