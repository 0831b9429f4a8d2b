#include "window/KeystrokeDelivery.h"

namespace vexo {

DeliveryDecision DecideDelivery(const DeliveryCheck& check, const DeliveryLimits& limits) {
  if (!check.targetKnown)
    return {DeliveryAction::GiveUp,
            "Vexo heeft niets getypt: er was geen ander venster actief voor Vexo."};
  if (!check.targetFocused) {
    if (check.waited < limits.focus) return {DeliveryAction::Wait, {}};
    return {DeliveryAction::GiveUp, "Vexo heeft niets getypt: het vorige venster kreeg de focus "
                                    "niet terug binnen " +
                                        std::to_string(limits.focus.count()) + " ms."};
  }
  const bool released = check.waited >= limits.keyRelease;
  switch (check.held) {
    case HeldInput::Nothing:
      return {DeliveryAction::Type, {}};
    case HeldInput::ModifiersOrButtons:
      // Modifiers still held after the limit are released while typing; a
      // held mouse button does not change what the keys type.
      return {released ? DeliveryAction::Type : DeliveryAction::Wait, {}};
    case HeldInput::OtherKeys:
      break;
  }
  if (!released) return {DeliveryAction::Wait, {}};
  return {DeliveryAction::GiveUp, "Vexo heeft niets getypt: er bleef een toets ingedrukt."};
}

}  // namespace vexo
