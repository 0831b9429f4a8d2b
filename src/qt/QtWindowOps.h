#pragma once

#include <QPalette>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

#include "keystrokes/Keystrokes.h"
#include "window/MinimiseDecision.h"
#include "window/WindowOps.h"

class QDropEvent;
class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QMenu;

namespace vexo {

class ListBox;

// The lookup window on Qt Widgets: a top-level widget with the entry field
// Text1 above the list List1, laid out in twips converted with the screen's
// logical dots per inch, and the window events of WindowEvents delivered the
// way the window logic expects them (key preview, setters that run their
// handler before they return, user scrolls of the list).
class QtWindowOps : public QWidget, public WindowOps {
 public:
  // Where the desktop says nothing that decides how the window steps aside
  // (DecideMinimise), how long the window manager gets to iconify the window
  // before Vexo hides it itself: a window manager that ignores the request
  // would never give the previous application the focus back. Once seen to
  // ignore it, the window is hidden at once for the rest of the run.
  static constexpr std::chrono::milliseconds kIconifyGrace{150};
  // How long a rejected entry lights the entry field where there is no bell.
  static constexpr std::chrono::milliseconds kFlashDuration{150};

  explicit QtWindowOps(QWidget* parent = nullptr);
  ~QtWindowOps() override;

  // Where SendKeys delivers; without a sender the keys go nowhere.
  void SetKeystrokeSender(std::unique_ptr<KeystrokeSender> sender);
  // What the desktop says about minimising, read at start; without it the
  // window is minimised and hidden if it stays on the screen.
  void SetDesktopMinimise(DesktopMinimise desktop) { desktopMinimise_ = std::move(desktop); }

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
  void SetProgramListOffered(bool offered) override { programListOffered_ = offered; }
  void PostToWindow(std::function<void()> task) override;

  // The items that the context menus of the entry and the list add: load
  // postcode lists, go back to the program's list (enabled when offered).
  void AddListItems(QMenu& menu);

  // Another start of the program asks for the window: restored if minimised
  // (running Form_Resize as any restore does), raised and activated.
  void BringBack();

  // The controls, for tests that drive the window as a user would.
  QLineEdit* Text1() const;
  QListWidget* List1() const;

  // What the system side has done: beeps and messages leave no other trace a
  // test could see without a sound card or a click.
  int BeepCount() const { return beepCount_; }
  // Where the platform has no bell (Qt's Wayland platform), a rejected entry
  // flashes the entry field's background instead; whether it is lit now.
  bool Text1Flashing() const { return flashEnd_.isActive(); }
  void FlashText1();
  int MessageBoxCount() const { return messageBoxCount_; }
  QString LastMessage() const { return lastMessage_; }
  bool Ended() const { return ended_; }

  // Twips per pixel on this window's screen: 1440 / logical dots per inch.
  double TwipsPerPixelX() const;
  double TwipsPerPixelY() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Reported {
    QSize outer;
    WindowState state;
    bool operator==(const Reported&) const = default;
  };

  int PixelsX(double twips) const;
  int PixelsY(double twips) const;
  QSize OuterPixels() const;
  void LearnFrame();
  void ApplySizeLimits();
  void ReportWindowChange();
  void OnUserScroll();
  void WithdrawIfNotIconified();
  void Withdraw();
  bool IsKeyTarget(QObject* watched) const;
  bool PreviewKeyPress(QObject* target, QKeyEvent* event);
  bool PreviewKeyRelease(QKeyEvent* event);
  bool PreviewInputMethod(QObject* target, QInputMethodEvent* event);
  // Runs Form_KeyPress for each character; false when nothing changed.
  bool FilterCharacters(const QString& typed, QString& kept);
  // Files dragged over any part of the window are taken by the window, not
  // by the entry (which would insert their names as text).
  bool PreviewDrop(QEvent* event);

  WindowEvents* events_ = nullptr;
  std::unique_ptr<KeystrokeSender> sender_;
  QLineEdit* text1_ = nullptr;
  ListBox* list1_ = nullptr;

  bool shown_ = false;
  bool ended_ = false;
  bool forwarding_ = false;  // an event we rewrote is on its way to a control
  bool withdrawn_ = false;   // hidden in place of a minimise the window manager ignores
  bool minimiseIgnored_ = false;  // the window manager has ignored a minimise
  DesktopMinimise desktopMinimise_;
  QTimer iconifyCheck_;
  QTimer flashEnd_;
  QPalette text1Palette_;  // the entry field's colours outside a flash
  bool programListOffered_ = false;
  std::optional<Reported> lastReported_;
  QSize frameExtra_{0, 0};  // outer size less client size, once the frame is known

  int beepCount_ = 0;
  int messageBoxCount_ = 0;
  QString lastMessage_;
};

}  // namespace vexo
