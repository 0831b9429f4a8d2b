// Which list Vexo reads, and where a list the user loads goes: the rule that
// the window and both tools share.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/DataFilePlaces.h"
#include "data/File.h"
#include "support/TempDir.h"

namespace vexo {
namespace {

TEST(DataFilePlaces, TheUsersOwnListComesFirst) {
  const std::string users = PathIn(PathIn("home", "vexo"), "Vexo.lst");
  const DataFilePlaces places = DataFilePlacesFor("opt/Vexo.lst", PathIn("home", "vexo"));
  EXPECT_EQ(places.user, users);
  EXPECT_EQ(places.Candidates(), (std::vector<std::string>{users, "opt/Vexo.lst"}));
  // A data folder that ends in a separator gets no second one.
  EXPECT_EQ(DataFilePlacesFor("opt/Vexo.lst", PathIn("home", "vexo") + kPathSeparator).user, users);
  // Where the system names no data folder, only the program's.
  const DataFilePlaces none = DataFilePlacesFor("opt/Vexo.lst", "");
  EXPECT_EQ(none.user, "");
  EXPECT_EQ(none.Candidates(), std::vector<std::string>{"opt/Vexo.lst"});
  EXPECT_FALSE(none.IsUsers(""));
}

// What is read is what is there: the user's list once they have one, and a
// list that is hidden counts as missing.
TEST(DataFilePlaces, ReadsTheFirstListThatIsThere) {
  test::TempDir dir;
  const std::string program = dir.Write("Vexo.lst", "program");
  const DataFilePlaces places = DataFilePlacesFor(program, (dir.Path() / "data").string());
  EXPECT_EQ(places.InUse(), program);
  EXPECT_EQ(FirstPresent(places.Candidates()), program);

  std::filesystem::create_directory(dir.Path() / "data");
  dir.Write("data/Vexo.lst", "the user's");
  EXPECT_EQ(places.InUse(), places.user);
  EXPECT_TRUE(places.IsUsers(places.InUse()));

  // Neither there: the program's is named, for the message that it is missing.
  const DataFilePlaces gone =
      DataFilePlacesFor((dir.Path() / "Missing.lst").string(), (dir.Path() / "none").string());
  EXPECT_EQ(FirstPresent(gone.Candidates()), "");
  EXPECT_EQ(gone.InUse(), gone.program);
}

// Where a loaded list goes follows from the list in use alone, never from a
// second look at the disk: a user's list that vanished since it was opened
// is still what the user replaces.
TEST(DataFilePlaces, ALoadedListGoesWhereTheListInUseSays) {
  const DataFilePlaces places = DataFilePlacesFor("/opt/vexo/Vexo.lst", "/home/an/.local/share/vexo");
  const DataFilePlaces noDataFolder = DataFilePlacesFor("/opt/vexo/Vexo.lst", "");
  struct Case {
    const char* what;
    const DataFilePlaces& places;
    std::string inUse;
    bool programFolderIsOwn;
    std::string target;
  };
  const Case cases[] = {
      {"the user's own in use", places, places.user, false, places.user},
      {"the user's own in use, the program's folder theirs too", places, places.user, true,
       places.user},
      {"the program's in use, in a folder of the user's", places, places.program, true,
       places.program},
      {"the program's in use, installed for everyone", places, places.program, false, places.user},
      {"no data folder", noDataFolder, noDataFolder.program, false, noDataFolder.program},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.places.ForLoadedList(c.inUse, c.programFolderIsOwn), c.target) << c.what;
}

}  // namespace
}  // namespace vexo
