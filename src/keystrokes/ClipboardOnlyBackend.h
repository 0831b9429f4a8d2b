#pragma once

#include <string>
#include <utility>

#include "keystrokes/DeliveryBackend.h"
#include "text/Catalogue.h"

namespace vexo {

// Where no way to type exists on the desktop: every row goes to the clipboard
// with the reason, before any step is tried.
class ClipboardOnlyBackend : public DeliveryBackend {
 public:
  explicit ClipboardOnlyBackend(std::string why = text::Text(text::Key::CannotTypeOnThisDesktop))
      : why_(std::move(why)) {}

  bool CanType() const override { return false; }
  DeliveryTarget ChooseTarget() override { return 0; }
  Readiness GetReady() override { return Readiness::Unavailable(why_); }
  bool TargetReady(DeliveryTarget) override { return false; }
  HeldInput Held() override { return HeldInput::Nothing; }

 private:
  std::string why_;
};

}  // namespace vexo
