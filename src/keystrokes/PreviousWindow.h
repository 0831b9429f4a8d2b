#pragma once

#include "keystrokes/DeliveryBackend.h"

namespace vexo {

// Where the next row goes on a desktop that says which window is active (X11,
// a wlroots compositor that lists the windows): the window the user left for
// ours. The backend reports what the desktop says; this keeps the rule.
class PreviousWindow {
 public:
  // A window of another application is active now (neither ours nor the
  // shell's).
  void NoteOtherActive(DeliveryTarget window) { lastOther_ = window; }
  // Our window is active now: the user came from the last other window.
  void NoteOurWindowActive() { target_ = lastOther_; }
  // Where a row chosen now goes; 0 while no other window has been active. Our
  // window always becomes active before a row is chosen in it; should the news
  // of that be lost, the last other window active is the best guess.
  DeliveryTarget Target() const { return target_ != 0 ? target_ : lastOther_; }

 private:
  DeliveryTarget lastOther_ = 0;
  DeliveryTarget target_ = 0;
};

}  // namespace vexo
