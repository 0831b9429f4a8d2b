#include "wayland/VirtualKeyboardBackend.h"

#include <string>

namespace vexo::wayland {

VirtualKeyboardBackend::VirtualKeyboardBackend(std::unique_ptr<VirtualKeyboard> keyboard,
                                               std::function<bool()> ourApplicationLostFocus)
    : keyboard_(std::move(keyboard)), ourApplicationLostFocus_(std::move(ourApplicationLostFocus)) {}

void VirtualKeyboardBackend::NoteOurWindowActivated() {
  if (!keyboard_->FollowsWindows()) return;
  keyboard_->CatchUp();
  keyboard_->Previous().NoteOurWindowActive();
}

DeliveryTarget VirtualKeyboardBackend::ChooseTarget() {
  if (!keyboard_->FollowsWindows()) return kFocusAfterUs;
  return keyboard_->Previous().Target();
}

bool VirtualKeyboardBackend::TargetReady(DeliveryTarget target) {
  if (!ourApplicationLostFocus_()) return false;
  if (target == kFocusAfterUs) return true;
  // What the compositor has done up to now, the focus included.
  keyboard_->CatchUp();
  return keyboard_->ActiveWindow() == target;
}

StepResult VirtualKeyboardBackend::TypeRow(DeliveryTarget /*target*/,
                                           const KeystrokeSequence& pieces, size_t& piecesDone,
                                           PieceProgress& progress) {
  // Typed piece by piece, the target could react to the postcode (open a
  // window, which the compositor focuses) between the look before a piece
  // and the compositor's handling of its keys, and the window got the name.
  // In one burst the compositor has routed every key of the row before the
  // target reads the first. No look afterwards either: the target may well
  // open that window on the keys it got, and the row is whole in it.
  const std::string error = keyboard_->Type(PlanKeymapBatches(pieces));
  if (!error.empty()) return StepResult::Failed(CannotTypeReason() + ": " + error);
  piecesDone = pieces.size();
  progress = {};
  return StepResult::Done();
}

}  // namespace vexo::wayland
