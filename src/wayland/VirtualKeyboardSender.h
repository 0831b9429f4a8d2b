#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "wayland/VirtualKeyboard.h"
#include "keystrokes/DeliveryDecision.h"
#include "keystrokes/Keystrokes.h"

namespace vexo {

// Types into the application used before ours on wlroots compositors. A
// Wayland client cannot see other windows: the application used before is
// whichever gets the keyboard focus when our window goes away, so this waits
// until our application has lost the focus, then types there.
class VirtualKeyboardSender : public QObject, public KeystrokeSender {
 public:
  static constexpr std::chrono::milliseconds kPollInterval{5};

  // `tell` shows the user one line when a row cannot be typed.
  VirtualKeyboardSender(std::unique_ptr<wayland::VirtualKeyboard> keyboard,
                        std::function<void(const std::string&)> tell);

  // Only with a compositor that offers virtual keyboards.
  bool CanType() const override { return keyboard_ != nullptr; }
  void RememberPreviousApplication() override {}
  void Send(const KeystrokeSequence& keys) override;

 private:
  void Poll();
  void GiveUp(const std::string& reason);

  std::unique_ptr<wayland::VirtualKeyboard> keyboard_;
  std::function<void(const std::string&)> tell_;
  std::vector<KeystrokeSequence> pending_;
  QTimer pollTimer_;
  QElapsedTimer waited_;
};

}  // namespace vexo
