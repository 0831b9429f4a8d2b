#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "keystrokes/Keystrokes.h"

namespace vexo {

enum class WindowState { Normal, Minimized };

// The handlers that the window system runs, one per event.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  virtual void Form_Resize() = 0;
  // KeyAscii may be changed; 0 discards the character.
  virtual void Form_KeyPress(int16_t& KeyAscii) = 0;
  // KeyCode is the released key's virtual-key code, Shift the modifiers held
  // (both as in KeyCodes.h).
  virtual void Form_KeyUp(int16_t KeyCode, int16_t Shift) = 0;
  virtual void Text1_Change() = 0;
  virtual void List1_DblClick() = 0;
  virtual void List1_Scroll() = 0;
  // Files dropped on the window (paths in UTF-8).
  virtual void Form_OLEDragDrop(const std::vector<std::string>& files) = 0;
  // The menu items of the list's context menu (on Windows also of the
  // window's system menu): load postcode lists; go back to the program's list.
  virtual void mnuLoadList_Click() = 0;
  virtual void mnuProgramList_Click() = 0;
};

// What the window logic needs of the window toolkit and the system. Geometry is
// in twips (1/1440 inch). List indices and counts are signed 16-bit.
//
// Event semantics every implementation keeps:
//  - SetText1Text runs Text1_Change before it returns, if the text changes;
//  - SetFormWidth, SetFormHeight and SetWindowState run Form_Resize before they
//    return, if the window changes; a set that changes nothing runs nothing;
//  - key preview: Form_KeyPress and Form_KeyUp run before the focused
//    control's own key handling, which still takes place unless KeyAscii is 0.
class WindowOps {
 public:
  virtual ~WindowOps() = default;

  // The handlers to run; set once, before Form_Initialize.
  virtual void SetEvents(WindowEvents* events) = 0;

  // Entry field Text1. Positions and lengths count characters.
  virtual std::u32string Text1Text() const = 0;
  virtual void SetText1Text(const std::u32string& text) = 0;
  virtual void SetText1SelStart(int32_t caret) = 0;  // also empties the selection
  virtual void SetText1SelLength(int32_t length) = 0;  // counted from the caret
  virtual void FocusText1() = 0;

  // List List1.
  virtual void List1Clear() = 0;
  virtual void List1AddItem(const std::u32string& row) = 0;
  virtual int16_t List1ListCount() const = 0;
  virtual int16_t List1ListIndex() const = 0;  // -1: no selection
  // Selects and scrolls into view; -1 removes the selection; any other index
  // outside 0 to count - 1 throws VexoError.
  virtual void SetList1ListIndex(int16_t index) = 0;
  virtual std::u32string List1SelectedText() const = 0;  // empty when none
  virtual double List1Height() const = 0;
  virtual void SetList1Height(double twips) = 0;  // may be rounded: read it back

  // Window Form1, outer sizes (frame and caption included).
  virtual double FormWidth() const = 0;
  virtual double FormHeight() const = 0;
  virtual void SetFormWidth(double twips) = 0;
  virtual void SetFormHeight(double twips) = 0;
  virtual WindowState GetWindowState() const = 0;
  virtual void SetWindowState(WindowState state) = 0;  // minimising activates the previous window

  // System.
  virtual void Beep() = 0;
  virtual void MessageBox(const std::u32string& text) = 0;  // modal, one OK button
  virtual void EndProgram() = 0;  // at once: no further events
  virtual void SendKeys(const KeystrokeSequence& keys) = 0;  // asynchronous
  // A modal question with the buttons Yes and No, No the default: true for Yes.
  virtual bool AskYesNo(const std::u32string& text) = 0;
  // The system's modal dialog for opening files, several at once, offering
  // postcode lists (.xls, .xlsx, .csv) first: the chosen paths in UTF-8, none
  // when the user cancels.
  virtual std::vector<std::string> ChooseListFiles() = 0;

  // Whether the menus offer mnuProgramList (there is a program's list to go
  // back to).
  virtual void SetProgramListOffered(bool offered) = 0;

  // Runs `task` on the window's thread, after the events that came before it.
  // The one operation that may be called from any thread; a task posted when
  // the window is gone is dropped.
  virtual void PostToWindow(std::function<void()> task) = 0;
};

}  // namespace vexo
