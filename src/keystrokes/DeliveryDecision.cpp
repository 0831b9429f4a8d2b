#include "keystrokes/DeliveryDecision.h"

namespace vexo {

DeliveryDecision DecideDelivery(const DeliveryCheck& check, const DeliveryLimits& limits) {
  if (!check.targetKnown)
    return {DeliveryAction::GiveUp, "er was geen ander venster actief voor Vexo"};
  // Every key would be dropped without a word, whenever it went: the user
  // pastes the row instead, at once.
  if (check.keyAccess == KeyAccess::Refused)
    return {DeliveryAction::GiveUp,
            "het vorige venster draait met hogere rechten (als administrator) en Windows laat "
            "Vexo daarin niet typen"};
  if (!check.targetFocused) {
    if (check.waited < limits.focus) return {DeliveryAction::Wait, {}};
    return {DeliveryAction::GiveUp, "het vorige venster kreeg de focus niet terug binnen " +
                                        std::to_string(limits.focus.count()) + " ms"};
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
  return {DeliveryAction::GiveUp, "er bleef een toets ingedrukt"};
}

}  // namespace vexo
