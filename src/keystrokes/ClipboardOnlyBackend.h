#pragma once

#include <string>

#include "keystrokes/DeliveryBackend.h"

namespace vexo {

// Where no way to type exists on the desktop: every row goes to the clipboard
// with the reason.
class ClipboardOnlyBackend : public DeliveryBackend {
 public:
  explicit ClipboardOnlyBackend(
      std::string why = "op dit bureaublad kan Vexo niet zelf in een ander programma typen")
      : why_(std::move(why)) {}

  bool CanType() const override { return false; }
  DeliveryTarget ChooseTarget() override { return 0; }
  Readiness GetReady() override { return Readiness::Unavailable(why_); }
  bool TargetReady(DeliveryTarget) override { return false; }
  HeldInput Held() override { return HeldInput::Nothing; }
  StepResult TypeStep(DeliveryTarget, const Keystroke&, PieceMethod, PieceProgress&) override {
    return StepResult::Failed(why_);
  }

 private:
  std::string why_;
};

}  // namespace vexo
