#pragma once

#include <chrono>
#include <string>

// When a backend types a row: the decision that every desktop shares, made
// again at every check while it waits, as a pure function of what it sees.
namespace vexo {

// What the user holds down: nothing; only modifiers or mouse buttons (which
// typing can work around); or other keys.
enum class HeldInput { Nothing, ModifiersOrButtons, OtherKeys };

struct DeliveryCheck {
  bool targetKnown = false;    // an application was active before ours
  bool targetFocused = false;  // it is active again and has the keyboard focus
  HeldInput held = HeldInput::Nothing;
  std::chrono::milliseconds waited{0};  // since the row was sent
};

// The limits, as named settings.
struct DeliveryLimits {
  // The longest wait for the previous application to be active and focused
  // again after ours is minimised; window managers need a few milliseconds.
  std::chrono::milliseconds focus{1000};
  // The longest wait for the user to let go of the keys that chose the row.
  std::chrono::milliseconds keyRelease{2000};
};

enum class DeliveryAction { Wait, Type, GiveUp };

struct DeliveryDecision {
  DeliveryAction action = DeliveryAction::Wait;
  std::string reason;  // for GiveUp: one Dutch line for the user (UTF-8)
  bool operator==(const DeliveryDecision&) const = default;
};

DeliveryDecision DecideDelivery(const DeliveryCheck& check, const DeliveryLimits& limits = {});

}  // namespace vexo
