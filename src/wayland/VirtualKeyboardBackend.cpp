#include "wayland/VirtualKeyboardBackend.h"

#include <string>

#include "keystrokes/RowKeystrokes.h"

namespace vexo::wayland {

VirtualKeyboardBackend::VirtualKeyboardBackend(std::unique_ptr<VirtualKeyboard> keyboard,
                                               std::function<bool()> ourApplicationLostFocus)
    : keyboard_(std::move(keyboard)), ourApplicationLostFocus_(std::move(ourApplicationLostFocus)) {}

void VirtualKeyboardBackend::NoteOurWindowActivated() {
  if (!keyboard_->FollowsWindows()) return;
  keyboard_->CatchUp();
  target_ = keyboard_->LastOtherWindow();
}

DeliveryTarget VirtualKeyboardBackend::ChooseTarget() {
  if (!keyboard_->FollowsWindows()) return kFocusAfterUs;
  return target_ != 0 ? target_ : keyboard_->LastOtherWindow();
}

bool VirtualKeyboardBackend::TargetReady(DeliveryTarget target) {
  if (!ourApplicationLostFocus_()) return false;
  if (target == kFocusAfterUs) return true;
  // What the compositor has done up to now, the focus included.
  keyboard_->CatchUp();
  return keyboard_->ActiveWindow() == target;
}

StepResult VirtualKeyboardBackend::TypeStep(DeliveryTarget target, const Keystroke& piece,
                                            PieceMethod /*method*/, PieceProgress& progress) {
  // A piece goes out in one go: the compositor routes every key of it to the
  // client that has the focus when it handles the key.
  // Control characters never reach the keyboard.
  Keystroke typable = piece;
  typable.text = WithoutControlCharacters(piece.text);
  const std::string error = keyboard_->Type(PlanKeymapBatches({typable}));
  if (!error.empty()) return StepResult::Failed("Vexo kon niet typen: " + error);
  progress.typed = piece.kind == Keystroke::Kind::Tab ? 1 : piece.text.size();
  // The check before the piece and the compositor's handling of its keys are
  // not one act: a window that took the focus in between may have had some of
  // them. Looked at again once the compositor has handled them, so that the
  // rest of the row goes nowhere and the user is told, the whole row on the
  // clipboard.
  if (target != kFocusAfterUs && !TargetReady(target)) return StepResult::Failed(kFocusLost);
  return StepResult::Done();
}

}  // namespace vexo::wayland
