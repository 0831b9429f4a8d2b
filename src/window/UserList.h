#pragma once

#include <optional>
#include <string>
#include <vector>

// The list a user loads from the window: bpost's files (.xls, .xlsx, CSV)
// built into a data file, judged against the list in use, and written where
// the user's list goes. No window here: Form1 asks and tells.
namespace vexo {

// A built list, not written yet.
struct BuiltUserList {
  std::string bytes;
  int records = 0;
  int postcodes = 0;
  std::string sources;  // the files' names, "zipcodes_num_nl.xls, zipcodes_num_fr.xls"
};

// Reads and builds the files (named by their file names in messages). Throws
// builder::BuildError ("zipcodes.xls, rij 12: ..."), whose text says which
// file, where, and what is wrong.
BuiltUserList BuildUserList(const std::vector<std::string>& paths);

// The figures of the list at `path`, as the check counts them; nothing for a
// file that cannot be read or is no sound list.
struct ListFigures {
  int records = 0;
  int postcodes = 0;
  bool sample = false;
};
std::optional<ListFigures> FiguresOf(const std::string& path);

// Why the new list may not be what the user means to load, as a question; none
// when nothing speaks against it. A list with far fewer postcodes than a
// complete list in use does not look like bpost's list.
std::optional<std::string> DoubtAbout(const BuiltUserList& loaded,
                                      const std::optional<ListFigures>& inUse);

// Writes the list at `path`, making its folder where needed, and replaces any
// list there in one step (a reader of the old one keeps reading it). Throws
// builder::AtomicWriteError naming the path and the reason.
void WriteUserList(const std::string& path, const std::string& bytes);

// Removes the user's own list (going back to the program's). Throws
// builder::AtomicWriteError.
void RemoveUserList(const std::string& path);

// What a load gives, as list rows: "Geladen: 1191 postnummers, 5645 records",
// then "uit a.xls, b.xls" in rows of at most `width` characters, cut at spaces
// where it can.
std::vector<std::u32string> LoadedRows(const BuiltUserList& loaded, size_t width);

}  // namespace vexo
