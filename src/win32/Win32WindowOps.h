#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h: files dropped on the window (HDROP).
#include <shellapi.h>
// The window logic has a MessageBox of its own; Win32 code calls MessageBoxW.
#undef MessageBox

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "keystrokes/Keystrokes.h"
#include "window/WindowOps.h"

namespace vexo {

// The lookup window on plain Win32: a top-level window with an EDIT (Text1)
// above a LISTBOX (List1), laid out in twips converted with the window's DPI,
// and the events of WindowEvents delivered the way the window logic expects
// them (key preview, setters that run their handler before they return, user
// scrolls of the list). Text crosses into Win32 as UTF-16 only here.
class Win32WindowOps : public WindowOps {
 public:
  // Creates the window hidden; Show() puts it on screen.
  explicit Win32WindowOps(HINSTANCE instance = nullptr);
  ~Win32WindowOps() override;
  Win32WindowOps(const Win32WindowOps&) = delete;
  Win32WindowOps& operator=(const Win32WindowOps&) = delete;

  // Where SendKeys delivers; without a sender the keys go nowhere.
  void SetKeystrokeSender(std::unique_ptr<KeystrokeSender> sender);
  void Show(int showCommand = SW_SHOWNORMAL);
  // A later start asked for the window: restored, in front and active. False
  // once the program has ended.
  bool BringBack();

  void SetEvents(WindowEvents* events) override;

  std::u32string Text1Text() const override;
  void SetText1Text(const std::u32string& text) override;
  void SetText1SelStart(int32_t caret) override;
  void SetText1SelLength(int32_t length) override;
  void FocusText1() override;

  void List1Clear() override;
  void List1AddItem(const std::u32string& row) override;
  int16_t List1ListCount() const override;
  int16_t List1ListIndex() const override;
  void SetList1ListIndex(int16_t index) override;
  std::u32string List1SelectedText() const override;
  double List1Height() const override;
  void SetList1Height(double twips) override;

  double FormWidth() const override;
  double FormHeight() const override;
  void SetFormWidth(double twips) override;
  void SetFormHeight(double twips) override;
  WindowState GetWindowState() const override;
  void SetWindowState(WindowState state) override;

  void Beep() override;
  void MessageBox(const std::u32string& text) override;
  void EndProgram() override;
  void SendKeys(const KeystrokeSequence& keys) override;
  bool AskYesNo(const std::u32string& text) override;
  std::vector<std::string> ChooseListFiles() override;
  void SetProgramListOffered(bool offered) override;
  void PostToWindow(std::function<void()> task) override;

  // The commands of the window's system menu and the list's context menu.
  static constexpr UINT kLoadListCommand = 0x0100;     // low four bits clear, as
  static constexpr UINT kProgramListCommand = 0x0110;  // the system menu wants
  bool ProgramListOffered() const { return programListOffered_; }

  // The window that lost the activation when ours was last activated, as
  // WM_ACTIVATE named it; often none when another program had it.
  HWND ActivatedFrom() const { return activatedFrom_; }

  // The window and its controls, for tests that drive it with real messages.
  HWND Window() const { return window_; }
  HWND Text1() const { return text1_; }
  HWND List1() const { return list1_; }
  HWND Tooltip() const { return tooltip_; }  // none until the mouse is over Text1

  // What the system side has done: beeps and messages leave no other trace a
  // test could see without a sound card or a click.
  int BeepCount() const { return beepCount_; }
  int MessageBoxCount() const { return messageBoxCount_; }
  std::u32string LastMessage() const { return lastMessage_; }
  bool Ended() const { return ended_; }

  // Twips per pixel at this window's DPI: 1440 / dots per inch.
  double TwipsPerPixel() const;

  // Runs the thread's message loop until EndProgram or the window closes.
  static int RunMessageLoop();

 private:
  struct Reported {
    SIZE outer;
    WindowState state;
    bool operator==(const Reported& other) const {
      return outer.cx == other.outer.cx && outer.cy == other.outer.cy && state == other.state;
    }
  };

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT CallControl(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
  void EnsureTooltip();
  LRESULT HandleWindow(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleControl(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
  // Key preview shared by the controls and the bare window; true when the
  // message has been dealt with and the control must not see it.
  bool PreviewKey(UINT message, WPARAM& wParam);

  int Pixels(double twips) const;
  SIZE OuterPixels() const;
  void LayOut();
  void UpdateFont();
  void ReportWindowChange();
  void OnUserScroll();
  void OnRowDoubleClicked();
  // Takes the files of a drop, and hands them to the window's handler once
  // the drag has ended.
  void OnFilesDropped(HDROP drop);
  bool RunCommand(UINT command);
  void ShowListMenu(LPARAM at);

  HWND window_ = nullptr;
  HWND text1_ = nullptr;
  HWND list1_ = nullptr;
  HWND tooltip_ = nullptr;
  bool tooltipTried_ = false;
  WNDPROC text1Proc_ = nullptr;
  WNDPROC list1Proc_ = nullptr;
  HFONT font_ = nullptr;
  WindowEvents* events_ = nullptr;
  std::unique_ptr<KeystrokeSender> sender_;

  bool shown_ = false;
  bool ended_ = false;
  bool settingText_ = false;  // EN_CHANGE of our own SetText1Text is reported by it
  HWND activatedFrom_ = nullptr;
  int doubleClickedRow_ = -1;  // the row under the last double-click; -1 below the rows
  std::optional<Reported> lastReported_;
  bool programListOffered_ = false;
  std::vector<std::string> droppedFiles_;
  std::mutex postedLock_;  // other threads post, the window's thread runs
  std::vector<std::function<void()>> posted_;

  int beepCount_ = 0;
  int messageBoxCount_ = 0;
  std::u32string lastMessage_;
};

}  // namespace vexo
