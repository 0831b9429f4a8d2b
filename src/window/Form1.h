#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/DataFilePlaces.h"
#include "data/ListFileReader.h"
#include "search/NumberFormat.h"
#include "search/SearchState.h"
#include "window/BackgroundJob.h"
#include "window/WindowOps.h"

namespace vexo {

// The lookup window's behaviour: every handler of the window, written against
// WindowOps so that it runs the same on the real toolkit and in tests.
class Form1 : public WindowEvents {
 public:
  // places: where the lists are (normally FindDataFilePlaces()): the user's
  // own comes first, then the program's; numbers follow `numberFormat`.
  // Registers itself with ops.SetEvents.
  Form1(WindowOps& ops, DataFilePlaces places, NumberFormat numberFormat);
  // Reads the list at `dataFilePath` only; a loaded list goes beside it.
  Form1(WindowOps& ops, std::string dataFilePath, NumberFormat numberFormat);
  // A load that runs is asked to stop and waited for; the list in use stays.
  ~Form1() override;
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  // Finds and opens the data file, or shows the message and ends the program.
  // Returns false when the program has been ended.
  bool Form_Initialize();

  void Form_Resize() override;
  void Form_KeyPress(int16_t& KeyAscii) override;
  void Form_KeyUp(int16_t KeyCode, int16_t Shift) override;
  void Text1_Change() override;
  void List1_DblClick() override;
  void List1_Scroll() override;
  void Form_OLEDragDrop(const std::vector<std::string>& files) override;
  void mnuLoadList_Click() override;
  void mnuProgramList_Click() override;

  void SelectWholeEntry();
  void RejectEntry();

  // Builds a list from the user's files (bpost's .xls, .xlsx or CSV), writes
  // it where the user's list goes and reads it from now on. A refused or failed
  // load changes nothing and says why in a message. The files are read away
  // from the window's thread: the window answers meanwhile, says what it
  // loads, and switches once the list is complete. Files asked for while a
  // load runs wait their turn (the latest request; the one before it is
  // dropped).
  void LoadLists(const std::vector<std::string>& paths);
  // Whether a load runs or waits.
  bool Loading() const { return loadRunning_ || pendingLoad_.has_value(); }

  const SearchState& State() const { return state_; }
  // The list being read.
  const std::string& DataFilePath() const { return dataFilePath_; }

 private:
  static std::u32string CannotOpenMessage(const std::string& path, const std::string& reason);
  // Whether the user's own list in their data folder is in use, and the
  // program's list is there to go back to.
  bool ProgramListOffered() const;
  // Reads the list at `path` from now on; false (and a message) when it
  // cannot be opened, and the list before stays.
  bool SwitchTo(const std::string& path);
  // The rows before any search, `above` them what the last act did.
  void ShowStartRows(const std::vector<std::u32string>& above = {});
  // Ends the scan of the search before: nothing more of it is appended.
  void ForgetSearch();
  void StartLoad(std::vector<std::string> paths);
  // The load's outcome, on the window's thread.
  void FinishLoad(LoadOutcome outcome, const std::string& target);

  WindowOps& ops_;
  DataFilePlaces places_;
  std::string dataFilePath_;
  NumberFormat numberFormat_;
  ListFileReader reader_;
  SearchState state_;
  bool loadRunning_ = false;
  bool typedDuringLoad_ = false;
  std::optional<std::vector<std::string>> pendingLoad_;
  // Last: gone first, so that a load that runs ends before what it reports to.
  std::unique_ptr<BackgroundJob> loads_;
};

}  // namespace vexo
