#pragma once

#include <cstdint>
#include <string>

#include "data/ListFileReader.h"
#include "search/NumberFormat.h"
#include "search/SearchState.h"
#include "window/WindowOps.h"

namespace vexo {

// The lookup window's behaviour: every handler of the window, written against
// WindowOps so that it runs the same on the real toolkit and in tests.
class Form1 : public WindowEvents {
 public:
  // dataFilePath: where the data file is looked for (normally
  // ListFileReader::DataFilePath()); numbers follow `numberFormat`. Registers
  // itself with ops.SetEvents.
  Form1(WindowOps& ops, std::string dataFilePath, NumberFormat numberFormat);

  // Finds and opens the data file, or shows the message and ends the program.
  // Returns false when the program has been ended.
  bool Form_Initialize();

  void Form_Resize() override;
  void Form_KeyPress(int16_t& KeyAscii) override;
  void Form_KeyUp(int16_t KeyCode, int16_t Shift) override;
  void Text1_Change() override;
  void List1_DblClick() override;
  void List1_Scroll() override;

  void SelectWholeEntry();
  void RejectEntry();

  const SearchState& State() const { return state_; }

 private:
  WindowOps& ops_;
  std::string dataFilePath_;
  NumberFormat numberFormat_;
  ListFileReader reader_;
  SearchState state_;
};

}  // namespace vexo
