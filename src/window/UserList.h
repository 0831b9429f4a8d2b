#pragma once

#include <optional>
#include <stop_token>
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

// Reads and builds the files (named by their file names in messages), one at
// a time. Throws builder::BuildError ("zipcodes.xls, rij 12: ..."), whose
// text says which file, where, and what is wrong; builder::BuildStopped once
// `stop` asks for it.
BuiltUserList BuildUserList(const std::vector<std::string>& paths, std::stop_token stop = {});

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

// What a load away from the window's thread comes to.
struct LoadOutcome {
  enum class Kind {
    Written,   // the list is where the user's list goes
    Question,  // `text` asks whether the list is what the user means; nothing written
    Failed,    // `text` says why; nothing changed
    Stopped,   // asked to stop before anything was written
  };
  Kind kind = Kind::Failed;
  BuiltUserList built;
  std::string text;
};

// Builds the files, judges the new list against the one in use at `inUse`
// and, unless that raises a question, writes it to `target`. Never throws.
LoadOutcome LoadUserList(const std::vector<std::string>& paths, const std::string& inUse,
                         const std::string& target, std::stop_token stop);

// Writes a list that the user has said yes to. Never throws.
LoadOutcome WriteLoadedList(BuiltUserList built, const std::string& target);

// What a load gives, as list rows: "Geladen: 1191 postnummers, 5645 records",
// then "uit a.xls, b.xls" in rows of at most `width` characters, cut at spaces
// where it can.
std::vector<std::u32string> LoadedRows(const BuiltUserList& loaded, size_t width);

// What a load that runs says, as list rows: "Bezig met laden...", then the
// files' names as LoadedRows has them.
std::vector<std::u32string> LoadingRows(const std::vector<std::string>& paths, size_t width);

}  // namespace vexo
