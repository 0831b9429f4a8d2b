// Which list Vexo reads, and where a list the user loads goes: the rule that
// the window and both tools share.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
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

// The user's data folder as the system names it, whatever the variable ends
// with; a name the system does not give is none.
TEST(DataFilePlaces, TheUsersDataFolderFromTheEnvironment) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> environment;  // nullptr: unset
    std::string folder;
  };
#ifdef _WIN32
  const Case cases[] = {
      {"LOCALAPPDATA", {{"LOCALAPPDATA", "C:\\Users\\An\\AppData\\Local"}},
       "C:\\Users\\An\\AppData\\Local\\Vexo"},
      {"ending in a separator", {{"LOCALAPPDATA", "D:\\"}}, "D:\\Vexo"},
      {"none", {{"LOCALAPPDATA", nullptr}}, ""},
  };
  const auto set = [](const char* name, const char* value) {
    SetEnvironmentVariableA(name, value);
  };
  const auto get = [](const char* name) -> std::optional<std::string> {
    char value[4096];
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    if (length == 0 || length >= sizeof value) return std::nullopt;
    return std::string(value, length);
  };
  const char* const names[] = {"LOCALAPPDATA"};
#else
  const Case cases[] = {
      {"XDG_DATA_HOME", {{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/an"}}, "/x/data/vexo"},
      {"ending in a separator", {{"XDG_DATA_HOME", "/x/data/"}, {"HOME", "/home/an"}}, "/x/data/vexo"},
      {"a relative XDG_DATA_HOME is ignored", {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/an"}},
       "/home/an/.local/share/vexo"},
      {"HOME", {{"XDG_DATA_HOME", nullptr}, {"HOME", "/home/an/"}}, "/home/an/.local/share/vexo"},
      {"none", {{"XDG_DATA_HOME", nullptr}, {"HOME", nullptr}}, ""},
  };
  const auto set = [](const char* name, const char* value) {
    if (value != nullptr)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  };
  const auto get = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  };
  const char* const names[] = {"XDG_DATA_HOME", "HOME"};
#endif
  std::vector<std::pair<const char*, std::optional<std::string>>> saved;
  for (const char* name : names) saved.emplace_back(name, get(name));
  for (const Case& c : cases) {
    for (const auto& [name, value] : c.environment) set(name, value);
    EXPECT_EQ(UserDataFolder(), c.folder) << c.what;
  }
  for (const auto& [name, value] : saved) set(name, value ? value->c_str() : nullptr);
}

}  // namespace
}  // namespace vexo
