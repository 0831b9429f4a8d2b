#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "keystrokes/DeliveryDecision.h"
#include "keystrokes/Keystrokes.h"
#include "text/Catalogue.h"

namespace vexo {

// Why a row stopped when its window lost the focus in the middle of it (the
// end of a sentence of the give-up line).
inline std::string FocusLostReason() {
  return text::Text(text::Key::FocusLost);
}
// Why a backend that cannot type a row in the way asked of it gave up.
inline std::string CannotTypeReason() {
  return text::Text(text::Key::CannotType);
}
// Why a row stopped when the user pressed a key while it was typed: a held
// Shift or Ctrl would change what the next keys type.
inline std::string KeyPressedWhileTypingReason() {
  return text::Text(text::Key::KeyPressedWhileTyping);
}

// Where a row goes, as the backend names it (a window); 0 for none.
using DeliveryTarget = uint64_t;

// The target where the desktop does not say which window is active: whoever
// has the keyboard focus once our application has lost it. Such a backend
// learns that from a `std::function<bool()> ourApplicationLostFocus`.
inline constexpr DeliveryTarget kFocusAfterUs = ~DeliveryTarget{0};

// How a piece of a row reaches the target.
enum class PieceMethod {
  Type,   // as keys
  Paste,  // from the clipboard, where the desktop cannot press every character
};

// Whether the backend can type now, or is still getting ready (a desktop
// asking the user's consent), or cannot type at all.
struct Readiness {
  enum class State { Ready, Preparing, Unavailable };
  State state = State::Ready;
  std::string why;  // for Unavailable, in Dutch, as the end of a sentence

  static Readiness Ready() { return {}; }
  static Readiness Preparing() { return {State::Preparing, {}}; }
  static Readiness Unavailable(std::string why) { return {State::Unavailable, std::move(why)}; }
};

// How far a piece has come; the backend advances it as it types.
struct PieceProgress {
  size_t typed = 0;  // characters of the piece typed so far (the Tab counts as one)
};

// The outcome of one step of typing a piece.
struct StepResult {
  enum class Kind {
    Done,    // the piece is in the target
    Again,   // call again for the rest, not before `after`; the target is checked first
    Failed,  // nothing more can be typed; `why` says why
  };
  Kind kind = Kind::Done;
  std::chrono::milliseconds after{0};
  std::string why;

  static StepResult Done() { return {}; }
  static StepResult Again(std::chrono::milliseconds after) { return {Kind::Again, after, {}}; }
  static StepResult Failed(std::string why) { return {Kind::Failed, {}, std::move(why)}; }
};

// What one desktop supplies to the delivery of rows (KeystrokeDelivery): facts
// about the target and the keyboard, and the acts of typing. The queue, the
// waiting, the checks before each step and the give-up policy are the
// delivery's, the same on every desktop.
class DeliveryBackend {
 public:
  virtual ~DeliveryBackend() = default;

  // --- Facts ---------------------------------------------------------------

  // Whether this backend can type into another application on this desktop.
  virtual bool CanType() const = 0;

  // Our window has just become active (summoned, clicked, started): the
  // application that was active before it is where the next row goes.
  virtual void NoteOurWindowActivated() {}

  // Where a row chosen now goes: the application the user left last for our
  // window; 0 when there is none.
  virtual DeliveryTarget ChooseTarget() = 0;

  // Asked before a waiting row's first check and at every check while it
  // waits; Preparing holds the row without its time limits running.
  virtual Readiness GetReady() { return Readiness::Ready(); }

  // The target is the active window and holds the keyboard focus right now.
  virtual bool TargetReady(DeliveryTarget target) = 0;

  // What the user holds down right now.
  virtual HeldInput Held() = 0;

  // Whether the system lets our keys reach the target; asked at every check
  // while the row waits. Unknown where the desktop has no such rule or the
  // backend cannot tell: the row is typed.
  virtual KeyAccess KeyAccessTo(DeliveryTarget /*target*/) { return KeyAccess::Unknown; }

  // How a piece of text will reach the target; asked when the row is chosen,
  // while our window still has the focus (a piece to paste goes to the
  // clipboard then).
  virtual PieceMethod MethodFor(const Keystroke& /*piece*/) { return PieceMethod::Type; }

  // --- Actions -------------------------------------------------------------

  // The system has not handed the focus back to the target: asks for it,
  // once per row. False when that cannot be done (the row is given up).
  virtual bool ActivateTarget(DeliveryTarget /*target*/) { return true; }

  // A backend types in one of two ways, and overrides that one.
  //
  // Piece by piece: types the piece, or part of it from `progress`, into the
  // target, which was checked to be ready just before. The delivery checks
  // the target again before every step.
  virtual StepResult TypeStep(DeliveryTarget /*target*/, const Keystroke& /*piece*/,
                              PieceMethod /*method*/, PieceProgress& /*progress*/) {
    return StepResult::Failed(CannotTypeReason());
  }

  // Whole rows: a backend whose keys the desktop routes to whoever has the
  // focus when it handles them, and that can hand it a whole row at once,
  // types each row in one step (TypeRow instead of TypeStep): a target that
  // reacts to the first key (a window it opens) then already has the rest.
  // Checked to be ready just before; on failure `piecesDone` and `progress`
  // say how far the row came.
  virtual bool TypesWholeRows() const { return false; }
  virtual StepResult TypeRow(DeliveryTarget /*target*/, const KeystrokeSequence& /*pieces*/,
                             size_t& /*piecesDone*/, PieceProgress& /*progress*/) {
    return StepResult::Failed(CannotTypeReason());
  }

  // A row is given up in the middle: let go of every key that is down.
  virtual void Abandon() {}
};

}  // namespace vexo
