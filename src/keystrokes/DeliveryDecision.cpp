#include "keystrokes/DeliveryDecision.h"

#include "text/Catalogue.h"

namespace vexo {

DeliveryDecision DecideDelivery(const DeliveryCheck& check, const DeliveryLimits& limits) {
  if (!check.targetKnown) return {DeliveryAction::GiveUp, text::Text(text::Key::NoOtherWindow)};
  // Every key would be dropped without a word, whenever it went: the user
  // pastes the row instead, at once.
  if (check.keyAccess == KeyAccess::Refused)
    return {DeliveryAction::GiveUp, text::Text(text::Key::TargetRunsElevated)};
  if (!check.targetFocused) {
    if (check.waited < limits.focus) return {DeliveryAction::Wait, {}};
    return {DeliveryAction::GiveUp,
            text::Format(text::Key::FocusNotBack, {std::to_string(limits.focus.count())})};
  }
  const bool waitedLongEnough = check.waited >= limits.keyRelease;
  switch (check.held) {
    case HeldInput::Nothing:
      return {DeliveryAction::Type, {}};
    case HeldInput::OnlyMouseButtons:
      // A button held past the limit does not change what the keys type.
      return {waitedLongEnough ? DeliveryAction::Type : DeliveryAction::Wait, {}};
    case HeldInput::Keys:
      break;
  }
  if (!waitedLongEnough) return {DeliveryAction::Wait, {}};
  return {DeliveryAction::GiveUp, text::Text(text::Key::KeyStillHeld)};
}

}  // namespace vexo
