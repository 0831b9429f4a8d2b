// Form1's handlers around the list it reads: loading the user's postcode lists
// (the menu, Ctrl+O, files dropped or given at start) and going back to the
// program's own list.
#include <string>
#include <utility>
#include <vector>

#include "builder/AtomicFile.h"
#include "builder/ListFileBuild.h"
#include "data/SampleList.h"
#include "data/Utf8.h"
#include "data/VexoError.h"
#include "window/Form1.h"
#include "window/Form1Design.h"
#include "window/UserList.h"

namespace vexo {
namespace {

// A load that did not happen says why in one line, and that nothing changed.
std::u32string NotLoadedMessage(const std::string& why) {
  return U"Niet geladen: " + FromUtf8Lenient(why) + U". De lijst in gebruik blijft.";
}

}  // namespace

bool Form1::ProgramListOffered() const {
  return !places_.user.empty() && dataFilePath_ == places_.user &&
         ListFileReader::Exists(places_.program);
}

void Form1::Form_OLEDragDrop(const std::vector<std::string>& files) {
  LoadLists(files);
}

void Form1::mnuLoadList_Click() {
  LoadLists(ops_.ChooseListFiles());
}

void Form1::LoadLists(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  BuiltUserList built;
  try {
    built = BuildUserList(paths);
  } catch (const std::exception& error) {  // BuildError, or no memory for a huge file
    ops_.MessageBox(NotLoadedMessage(error.what()));
    return;
  }
  if (const auto doubt = DoubtAbout(built, FiguresOf(dataFilePath_));
      doubt && !ops_.AskYesNo(FromUtf8Lenient(*doubt)))
    return;
  const std::string target = places_.ForLoadedList();
  try {
    WriteUserList(target, built.bytes);
  } catch (const builder::AtomicWriteError& error) {
    // In place but not yet on the disk: in use all the same.
    if (error.Why() != builder::AtomicWriteError::Kind::Unsynced) {
      ops_.MessageBox(NotLoadedMessage(error.what()));
      return;
    }
  }
  if (SwitchTo(target)) ShowStartRows(LoadedRows(built, design::kStatusRowWidth));
}

void Form1::mnuProgramList_Click() {
  if (!ProgramListOffered()) return;
  const auto figures = FiguresOf(places_.program);
  const std::string what =
      figures ? " (" + std::to_string(figures->postcodes) + " postnummers" +
                    (figures->sample ? ", een voorbeeldlijst" : "") + ")"
              : "";
  if (!ops_.AskYesNo(FromUtf8Lenient("Uw eigen lijst " + places_.user +
                                     " verwijderen en weer de lijst van het programma gebruiken" +
                                     what + "?")))
    return;
  try {
    RemoveUserList(places_.user);
  } catch (const builder::AtomicWriteError& error) {
    ops_.MessageBox(FromUtf8Lenient(std::string(error.what()) + ". De lijst in gebruik blijft."));
    return;
  }
  if (SwitchTo(places_.program)) ShowStartRows({U"Weer de lijst van het programma in gebruik."});
}

bool Form1::SwitchTo(const std::string& path) {
  ListFileReader next;
  try {
    next.Open(path);
  } catch (const VexoError& error) {
    ops_.MessageBox(CannotOpenMessage(path, error.what()));
    return false;
  }
  reader_ = std::move(next);
  dataFilePath_ = path;
  // A scan of the list before has nothing more to give.
  const int16_t capacity = state_.RowCapacity;
  state_ = SearchState{};
  state_.RowCapacity = capacity;
  ops_.SetProgramListOffered(ProgramListOffered());
  return true;
}

void Form1::ShowStartRows(const std::vector<std::u32string>& above) {
  try {
    ops_.List1Clear();
    for (const std::u32string& row : above) ops_.List1AddItem(row);
    if (!above.empty()) ops_.List1AddItem(U"");
    const auto list = IsSampleList(reader_) ? design::DataList::Sample : design::DataList::Complete;
    for (const std::u32string& row : design::InitialRows(list)) ops_.List1AddItem(row);
    // The next key starts a new entry.
    SelectWholeEntry();
  } catch (const VexoError&) {
  }
}

}  // namespace vexo
