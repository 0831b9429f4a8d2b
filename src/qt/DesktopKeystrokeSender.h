#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <memory>
#include <vector>

#include "window/Keystrokes.h"
#include "x11/TypingText.h"
#include "x11/X11Session.h"

class QSocketNotifier;
class QWidget;

namespace vexo {

// A one-line message at the bottom of the screen that never takes the focus
// (so it cannot catch the keys meant for another application), mirrored on
// stderr. It disappears after a few seconds or when clicked.
class Notice {
 public:
  void Show(const QString& line);

 private:
  std::unique_ptr<QLabel> label_;
  QTimer hideTimer_;
};

// Types into the window that was active before ours, on X11.
class DesktopKeystrokeSender : public QObject, public KeystrokeSender {
  Q_OBJECT

 public:
  // The longest wait for the previous window to be active and focused again
  // after ours is minimised; window managers need a few milliseconds.
  static constexpr std::chrono::milliseconds kFocusLimit{1000};
  // How often the focus and the keyboard are checked while waiting.
  static constexpr std::chrono::milliseconds kPollInterval{5};
  // The longest wait for the user to let go of the keys that chose the row.
  static constexpr std::chrono::milliseconds kKeyReleaseLimit{2000};
  // How long keys added to the keyboard map stay after typing: the target
  // application reads the new map only when it handles the change, which can
  // come after the keys themselves were sent. Restoring too early turns the
  // characters into whatever the key meant before. A text with more missing
  // characters than there are free keys goes out in batches this far apart.
  static constexpr std::chrono::milliseconds kKeymapRestoreDelay{1500};

  DesktopKeystrokeSender(QWidget* ourWindow, std::unique_ptr<x11::X11Session> session);
  ~DesktopKeystrokeSender() override;

  void Send(const KeystrokeSequence& keys) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RememberActiveWindow();
  bool IsOurs(x11::WindowId window) const;
  void Poll();
  void Deliver();
  void TypeNextBatch();
  void Finish();
  void GiveUp(const QString& reason);
  bool TargetHasFocus() const;

  QPointer<QWidget> ourWindow_;
  std::unique_ptr<x11::X11Session> x11_;
  std::unique_ptr<QSocketNotifier> events_;
  x11::WindowId previous_ = 0;                // the last active window that is not ours
  x11::WindowId target_ = 0;                  // where the pending keys go
  std::vector<KeystrokeSequence> pending_;    // waiting for the focus
  std::vector<x11::TypingPiece> typingRest_;  // left for the next batch
  QElapsedTimer waited_;
  QTimer pollTimer_;
  QTimer restoreTimer_;
  QTimer nextBatchTimer_;
  Notice notice_;
};

// Where there is no X11 (a Wayland session): the text goes to the clipboard.
class ClipboardKeystrokeSender : public KeystrokeSender {
 public:
  void Send(const KeystrokeSequence& keys) override;

 private:
  bool explained_ = false;
  Notice notice_;
};

}  // namespace vexo
