#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "keystrokes/Keystrokes.h"
#include "support/RecordingKeystrokeSender.h"
#include "support/TempDir.h"
#include "window/Form1.h"
#include "window/KeyCodes.h"
#include "window/WindowOps.h"

// The lookup window as a user meets it, written once and run on every
// toolkit's real window: each toolkit's tests supply a Form1Driver and run
// every scenario of Form1Scenarios() through it.
namespace vexo::test {

// One toolkit's real window with Form1 behind it, driven as a user drives it
// (keys and clicks through the toolkit) and read back as a user sees it.
class Form1Driver {
 public:
  // The keys the window acts on, by their codes (Windows' virtual-key codes).
  enum class Key : int16_t {
    Escape = keys::kEscape,
    Up = keys::kUp,
    Down = keys::kDown,
    Insert = keys::kInsert,
  };

  virtual ~Form1Driver() = default;

  // Starts the program as it starts, on WindowTestList(): Form_Initialize,
  // then the window shown and active.
  virtual void Start() = 0;
  // Starts it where its list is missing, the message box closed with OK as a
  // user closes it; Form_Initialize's answer. A driver also checks here what
  // only its toolkit shows (a modal box, the message loop told to stop).
  virtual bool StartWithoutAList() = 0;
  // The text of the message box that StartWithoutAList closed, as it stood
  // on the screen.
  virtual std::u32string ShownMessage() = 0;

  // The window as the program sees it: its sizes, state and message count,
  // the entry's text, the list's selection.
  virtual WindowOps& Window() = 0;

  // What the user does.
  virtual void Type(const std::u32string& text) = 0;  // one key per character
  virtual void Press(Key key) = 0;
  virtual void DoubleClickRow(int row) = 0;  // with the left button
  // A left double-click in the list below its last row, by every way the
  // toolkit can deliver one.
  virtual void DoubleClickBelowTheRows() = 0;
  virtual void ScrollListDown() = 0;  // as the user scrolls: the scroll bar

  // What the user sees and what the program did.
  virtual std::u32string SelectedText() = 0;  // the entry's selection
  virtual int Caret() = 0;                    // in the entry, in characters
  virtual bool EntryHasFocus() = 0;
  virtual std::vector<std::u32string> Rows() = 0;
  virtual bool WindowVisible() = 0;
  virtual int Beeps() = 0;
  virtual int MessageBoxes() = 0;
  virtual bool Ended() = 0;  // the program has ended
  virtual const std::vector<KeystrokeSequence>& Sent() = 0;

  // How far a size read back may be from the one set, in twips: a pixel, or
  // for the list a row where the toolkit keeps whole rows only.
  virtual double PixelTwips() = 0;
  virtual double ListHeightSlack() = 0;
};

// What every driver keeps beside its window: the program's folder, Form1 on
// the window, and the rows it sent. Declared before the window, so that it
// outlives it.
class Form1Program {
 public:
  // The sender to give the window: it records what would have been typed.
  std::unique_ptr<KeystrokeSender> Sender() {
    return std::make_unique<RecordingKeystrokeSender>(record_);
  }
  // Form1 on `window`, on WindowTestList() or where the list is missing,
  // initialised; Form_Initialize's answer.
  bool Initialize(WindowOps& window, bool withList);
  const std::vector<KeystrokeSequence>& Sent() const { return record_.sent; }

 private:
  TempDir dir_;
  RecordingKeystrokeSender::Record record_;
  std::optional<Form1> form_;
};

struct Form1Scenario {
  const char* name;  // letters only: it names the test
  void (*run)(Form1Driver& driver);
};

const std::vector<Form1Scenario>& Form1Scenarios();

// A scenario names its test, and itself in a failure.
std::string ScenarioName(const ::testing::TestParamInfo<Form1Scenario>& scenario);
void PrintTo(const Form1Scenario& scenario, std::ostream* out);

}  // namespace vexo::test
