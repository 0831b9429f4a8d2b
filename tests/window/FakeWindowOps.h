#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "window/WindowOps.h"

namespace vexo::test {

// A window system in memory that keeps every rule of WindowOps: setters run
// the handlers before they return, and only when something changes; the list
// refuses indices outside it; after EndProgram no event runs. It records what
// the program did (beeps, messages, keystrokes) and offers the user's actions
// (typing, keys, dragging the frame, clicks, scrolling) as the toolkit would
// deliver them.
class FakeWindowOps : public WindowOps {
 public:
  enum class Focus { Text1, List1 };

  // The window as created: the prompt in the entry, the initial rows, outer
  // size 4815 x 3120 (client 4695 x 2745) and a list of 2010 twips.
  FakeWindowOps();

  // The list box keeps only whole rows of this height, as a list box whose
  // height snaps to its rows does (nothing set: any height is kept).
  void RoundListHeightTo(std::optional<double> rowTwips) { rowTwips_ = rowTwips; }

  // WindowOps.
  void SetEvents(WindowEvents* events) override { events_ = events; }
  std::u32string Text1Text() const override { return text_; }
  void SetText1Text(const std::u32string& text) override;
  void SetText1SelStart(int32_t caret) override;
  void SetText1SelLength(int32_t length) override;
  void FocusText1() override { focus_ = Focus::Text1; }
  void List1Clear() override;
  void List1AddItem(const std::u32string& row) override;
  int16_t List1ListCount() const override;
  int16_t List1ListIndex() const override { return listIndex_; }
  void SetList1ListIndex(int16_t index) override;
  std::u32string List1SelectedText() const override;
  double List1Height() const override { return listHeight_; }
  void SetList1Height(double twips) override;
  double FormWidth() const override { return width_; }
  double FormHeight() const override { return height_; }
  void SetFormWidth(double twips) override;
  void SetFormHeight(double twips) override;
  WindowState GetWindowState() const override { return state_; }
  void SetWindowState(WindowState state) override;
  void Beep() override { ++beeps_; }
  void MessageBox(const std::u32string& text) override { messages_.push_back(text); }
  void EndProgram() override { ended_ = true; }
  void SendKeys(const KeystrokeSequence& keys) override { sent_.push_back(keys); }
  // Records the question; answers as AnswerYesNo told.
  bool AskYesNo(const std::u32string& text) override;
  // Records the dialog; the user chooses what ChooseFiles told.
  std::vector<std::string> ChooseListFiles() override;
  void SetProgramListOffered(bool offered) override { programListOffered_ = offered; }
  // Queued until RunPosted, from whichever thread posts it.
  void PostToWindow(std::function<void()> task) override;

  // The window's thread takes up what was posted to it: waits up to `limit`
  // for a first task, then runs every task queued. False when none came.
  bool RunPosted(std::chrono::milliseconds limit);

  // The user's answers to the next dialogs.
  void AnswerYesNo(bool yes) { answerYes_ = yes; }
  void ChooseFiles(std::vector<std::string> files) { chosen_ = std::move(files); }

  // The user's actions.
  void Show();  // the window appears: its first resize event
  // One character typed into the focused entry: key preview first, then the
  // entry inserts it at the caret in place of the selection, then the key is released.
  void Type(char32_t ch);
  void Type(const std::u32string& text);
  void Backspace();
  // A key without a character (Up, Down, Insert...): pressed and released.
  void PressKey(int16_t keyCode);
  void Escape();
  // The frame dragged to a new outer size: one resize event.
  void Drag(double width, double height);
  void ClickRow(int16_t index);  // the list takes the focus and selects the row
  void DoubleClickRow(int16_t index);
  void Scroll();
  void DropFiles(const std::vector<std::string>& files);
  void ChooseMenu(void (WindowEvents::*item)());  // an item of the list's menu

  // What the program did.
  const std::vector<std::u32string>& Rows() const { return rows_; }
  int32_t Caret() const { return caret_; }
  int32_t SelLength() const { return selLength_; }
  std::u32string SelectedText() const;
  Focus FocusedControl() const { return focus_; }
  int Beeps() const { return beeps_; }
  const std::vector<std::u32string>& Messages() const { return messages_; }
  bool Ended() const { return ended_; }
  const std::vector<KeystrokeSequence>& Sent() const { return sent_; }
  int Resizes() const { return resizes_; }
  const std::vector<std::u32string>& Questions() const { return questions_; }
  int FileDialogs() const { return fileDialogs_; }
  bool ProgramListOffered() const { return programListOffered_; }

 private:
  // Runs a handler unless the program has ended.
  template <typename Handler>
  void Fire(Handler handler);
  void ReplaceText(std::u32string text, int32_t caret);

  WindowEvents* events_ = nullptr;
  std::u32string text_;
  int32_t caret_ = 0;
  int32_t selLength_ = 0;
  Focus focus_ = Focus::Text1;
  std::vector<std::u32string> rows_;
  int16_t listIndex_ = -1;
  double listHeight_;
  std::optional<double> rowTwips_;
  double width_;
  double height_;
  WindowState state_ = WindowState::Normal;
  int beeps_ = 0;
  std::vector<std::u32string> messages_;
  bool ended_ = false;
  std::vector<KeystrokeSequence> sent_;
  int resizes_ = 0;
  bool answerYes_ = false;
  std::vector<std::u32string> questions_;
  std::vector<std::string> chosen_;
  int fileDialogs_ = 0;
  bool programListOffered_ = false;
  std::mutex postedLock_;
  std::condition_variable postedSignal_;
  std::vector<std::function<void()>> posted_;
};

}  // namespace vexo::test
