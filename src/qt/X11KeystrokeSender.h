#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <memory>
#include <vector>

#include "qt/Notice.h"
#include "keystrokes/DeliveryDecision.h"
#include "keystrokes/Keystrokes.h"
#include "x11/TypingText.h"
#include "x11/X11Session.h"

class QSocketNotifier;
class QWidget;

namespace vexo {

// Types into the window that was active before ours, on X11.
class X11KeystrokeSender : public QObject, public KeystrokeSender {
  Q_OBJECT

 public:
  // How often the focus and the keyboard are checked while waiting.
  static constexpr std::chrono::milliseconds kPollInterval{5};
  // How long keys added to the keyboard map stay after typing: the target
  // application reads the new map only when it handles the change, which can
  // come after the keys themselves were sent. Restoring too early turns the
  // characters into whatever the key meant before. A text with more missing
  // characters than there are free keys goes out in batches this far apart.
  static constexpr std::chrono::milliseconds kKeymapRestoreDelay{1500};

  X11KeystrokeSender(QWidget* ourWindow, std::unique_ptr<x11::X11Session> session);
  ~X11KeystrokeSender() override;

  bool CanType() const override { return true; }
  void RememberPreviousApplication() override;
  void Send(const KeystrokeSequence& keys) override;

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
  std::vector<KeystrokeSequence> typing_;     // being typed now
  std::vector<x11::TypingPiece> typingRest_;  // left for the next batch
  QElapsedTimer waited_;
  QTimer pollTimer_;
  QTimer restoreTimer_;
  QTimer nextBatchTimer_;
  DeliveryLimits limits_;
  Notice notice_;
};

}  // namespace vexo
