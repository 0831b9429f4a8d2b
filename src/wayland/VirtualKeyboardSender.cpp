#include "wayland/VirtualKeyboardSender.h"

#include <QGuiApplication>
#include <QWindow>

namespace vexo {
namespace {

// Our application has no window with the keyboard focus any more, so the
// compositor has given it to another client.
bool OursLostTheFocus() {
  return QGuiApplication::applicationState() != Qt::ApplicationActive &&
         QGuiApplication::focusWindow() == nullptr;
}

}  // namespace

VirtualKeyboardSender::VirtualKeyboardSender(std::unique_ptr<wayland::VirtualKeyboard> keyboard,
                                             std::function<void(const std::string&)> tell)
    : keyboard_(std::move(keyboard)), tell_(std::move(tell)) {
  pollTimer_.setInterval(kPollInterval);
  connect(&pollTimer_, &QTimer::timeout, this, &VirtualKeyboardSender::Poll);
}

void VirtualKeyboardSender::Send(const KeystrokeSequence& keys) {
  pending_.push_back(keys);
  if (pending_.size() > 1) return;  // already waiting
  waited_.start();
  pollTimer_.start();
  // No check right away: the window is only asked to go at this point, and
  // the compositor answers later.
}

void VirtualKeyboardSender::Poll() {
  if (pending_.empty()) {
    pollTimer_.stop();
    return;
  }
  DeliveryCheck check;
  check.targetKnown = true;  // whichever client the compositor focuses next
  check.targetFocused = OursLostTheFocus();
  // A Wayland client cannot read the keyboard while it lacks the focus;
  // the virtual keyboard's own keymap has no modifiers for held ones to spoil.
  check.held = HeldInput::Nothing;
  check.waited = std::chrono::milliseconds(waited_.elapsed());
  const DeliveryDecision decision = DecideDelivery(check);
  if (decision.action == DeliveryAction::Wait) return;
  if (decision.action == DeliveryAction::GiveUp) {
    GiveUp("Vexo heeft niets getypt: " + decision.why + ".");
    return;
  }
  pollTimer_.stop();
  KeystrokeSequence all;
  for (const KeystrokeSequence& keys : pending_) all.insert(all.end(), keys.begin(), keys.end());
  pending_.clear();
  const std::string error = keyboard_->Type(wayland::PlanKeymapBatches(all));
  if (!error.empty()) tell_("Vexo kon niet typen: " + error + ".");
}

void VirtualKeyboardSender::GiveUp(const std::string& reason) {
  pollTimer_.stop();
  pending_.clear();
  tell_(reason);
}

}  // namespace vexo
