#pragma once

#include <chrono>
#include <string>

// Whether a waiting row is typed now: the decision that every desktop shares,
// made again at every check while the row waits, as a pure function of what
// the backend sees.
namespace vexo {

// What the user holds down: nothing; only mouse buttons (which do not change
// what keys type); or keys, modifiers included.
enum class HeldInput { Nothing, OnlyMouseButtons, Keys };

// Whether the system passes our keys to the target. Windows drops, without an
// error, the input that a program sends to one running at a higher integrity
// level (an application run as administrator). Where this cannot be learnt it
// is Unknown, and the row is typed as anywhere else.
enum class KeyAccess { Unknown, Allowed, Refused };

struct DeliveryCheck {
  bool targetKnown = false;    // an application was active before ours
  bool targetFocused = false;  // it is active again and has the keyboard focus
  HeldInput held = HeldInput::Nothing;
  std::chrono::milliseconds waited{0};       // since the row began to wait
  KeyAccess keyAccess = KeyAccess::Unknown;  // of a known target
};

// The limits, as named settings.
struct DeliveryLimits {
  // The longest wait for the previous application to be active and focused
  // again after ours is minimised; window managers need a few milliseconds.
  std::chrono::milliseconds focus{1000};
  // The longest wait for the user to let go of the keys that chose the row.
  // Held keys are never released for the user: a key we let go of and press
  // again could stay down in the target if the user let go in between.
  std::chrono::milliseconds keyRelease{2000};
  // When the system has not handed the focus back by then, the backend may
  // ask for it once (Windows hands it back on minimise, but not always).
  std::chrono::milliseconds activateAfter{100};
  // How often a waiting row checks what the backend sees.
  std::chrono::milliseconds poll{5};
  // A backend that was getting ready at least `answered` may have had the
  // desktop ask the user (GNOME's consent dialog). Its dialog closes, and the
  // user lets go of the keys that answered it (Alt+S), only after the answer
  // reaches us, and Wayland tells us neither: the row waits `afterAnswer`
  // more before it looks at the target. Sooner, a row went into the closing
  // dialog or was typed with the user's Alt, and was lost without a word.
  std::chrono::milliseconds answered{200};
  std::chrono::milliseconds afterAnswer{1000};
};

enum class DeliveryAction { Wait, Type, GiveUp };

struct DeliveryDecision {
  DeliveryAction action = DeliveryAction::Wait;
  // For GiveUp: why, in Dutch, as the end of a sentence ("er bleef een toets
  // ingedrukt"); the delivery puts it in the line the user reads.
  std::string why;
  bool operator==(const DeliveryDecision&) const = default;
};

DeliveryDecision DecideDelivery(const DeliveryCheck& check, const DeliveryLimits& limits = {});

}  // namespace vexo
