// Form1's handlers around the list it reads: loading the user's postcode lists
// (the menu, Ctrl+O, files dropped or given at start) and going back to the
// program's own list.
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "data/AtomicFile.h"
#include "data/File.h"
#include "data/SampleList.h"
#include "data/Utf8.h"
#include "data/VexoError.h"
#include "text/Catalogue.h"
#include "window/Form1.h"
#include "window/Form1Design.h"
#include "window/UserList.h"

namespace vexo {
namespace {

// A load that did not happen says why in one line, and that nothing changed.
std::u32string NotLoadedMessage(const std::string& why) {
  return FromUtf8Lenient(text::Format(text::Key::NotLoaded, {why}));
}

}  // namespace

bool Form1::ProgramListOffered() const {
  return places_.IsUsers(dataFilePath_) && ListFileReader::Exists(places_.program);
}

void Form1::Form_OLEDragDrop(const std::vector<std::string>& files) {
  LoadLists(files);
}

void Form1::mnuLoadList_Click() {
  LoadLists(ops_.ChooseListFiles());
}

void Form1::LoadLists(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  if (Loading()) {
    // One load at a time; the latest files asked for go next.
    pendingLoad_ = paths;
    return;
  }
  StartLoad(paths);
}

void Form1::StartLoad(std::vector<std::string> paths) {
  if (!loads_) loads_ = std::make_unique<BackgroundJob>(ops_);
  loadRunning_ = true;
  typedDuringLoad_ = false;
  ForgetSearch();
  ShowStartRows(LoadingRows(paths, design::kStatusRowWidth));
  // Decided here, on the window's thread, from the list in use now.
  std::string target =
      places_.ForLoadedList(dataFilePath_, IsOwnFolder(FolderOf(places_.program)));
  loads_->Start(
      [paths = std::move(paths), inUse = dataFilePath_, target](std::stop_token stop) {
        return LoadUserList(paths, inUse, target, stop);
      },
      [this, target](LoadOutcome outcome) { FinishLoad(std::move(outcome), target); });
}

void Form1::FinishLoad(LoadOutcome outcome, const std::string& target) {
  if (outcome.kind == LoadOutcome::Kind::Question) {
    if (ops_.AskYesNo(FromUtf8Lenient(outcome.text)))
      outcome = WriteLoadedList(std::move(outcome.built), target);
    else
      outcome.kind = LoadOutcome::Kind::Stopped;  // the user said no: nothing written
  }
  loadRunning_ = false;
  bool switched = false;
  switch (outcome.kind) {
    case LoadOutcome::Kind::Written:
      switched = SwitchTo(target);
      break;
    case LoadOutcome::Kind::Failed:
      ops_.MessageBox(NotLoadedMessage(outcome.text));
      break;
    case LoadOutcome::Kind::Question:
    case LoadOutcome::Kind::Stopped:
      break;
  }
  if (typedDuringLoad_) {
    // The user's lookup stays on the screen, looked up again in the new list.
    if (switched) Text1_Change();
  } else {
    ShowStartRows(switched ? LoadedRows(outcome.built, design::kStatusRowWidth)
                           : std::vector<std::u32string>{});
  }
  if (pendingLoad_) StartLoad(*std::exchange(pendingLoad_, std::nullopt));
}

void Form1::mnuProgramList_Click() {
  if (!ProgramListOffered()) return;
  const auto figures = FiguresOf(places_.program);
  const std::string what = figures
                               ? text::Format(figures->sample ? text::Key::ProgramListFiguresSample
                                                              : text::Key::ProgramListFigures,
                                              {std::to_string(figures->postcodes)})
                               : "";
  if (!ops_.AskYesNo(FromUtf8Lenient(text::Format(text::Key::RemoveOwnList, {places_.user, what}))))
    return;
  try {
    RemoveUserList(places_.user);
  } catch (const AtomicWriteError& error) {
    ops_.MessageBox(FromUtf8Lenient(text::Format(text::Key::ListInUseStays, {error.what()})));
    return;
  }
  if (SwitchTo(places_.program))
    ShowStartRows({FromUtf8Lenient(text::Text(text::Key::BackToProgramList))});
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
  ForgetSearch();
  ops_.SetProgramListOffered(ProgramListOffered());
  return true;
}

void Form1::ForgetSearch() {
  const int16_t capacity = state_.RowCapacity;
  state_ = SearchState{};
  state_.RowCapacity = capacity;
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
