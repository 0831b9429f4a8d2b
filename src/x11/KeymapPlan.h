#pragma once

#include <string>
#include <vector>

#include "keystrokes/Keysyms.h"

// Which characters the keyboard map lacks, and where to put them. Pure logic on
// a copy of the X server's core keyboard map, so it runs without a display.
namespace vexo::x11 {

// The core keyboard map: `symsPerKeycode` keysyms for every keycode from
// `minKeycode` on, as XGetKeyboardMapping returns them (0 is NoSymbol).
struct CoreKeymap {
  int minKeycode = 8;
  int symsPerKeycode = 0;
  std::vector<Keysym> syms;

  int KeycodeCount() const;
  Keysym Sym(int keycode, int index) const;
  bool IsEmpty(int keycode) const;  // no keysym at all: free to borrow
};

// A free keycode and the keysyms it gets: the plain level, and the level with
// Shift (0 when the key has only one).
struct KeymapAddition {
  int keycode = 0;
  Keysym plain = 0;
  Keysym shifted = 0;
  bool operator==(const KeymapAddition&) const = default;
};

struct KeymapPlan {
  std::vector<KeymapAddition> additions;
  std::u32string unplaced;  // characters left without a key: no free keycode
};

// A character counts as present when a key yields it in the first group without
// AltGr (index 0 or 1: plain or with Shift), since those are the levels that
// the typing side reaches reliably. Missing characters go to empty keycodes,
// highest first (away from the keys of real keyboards), two to a key: a letter
// with its other case (as keyboards have them, so Caps Lock logic stays
// ordinary), otherwise two characters without case. Keys added earlier (by us,
// or by a run that ended without restoring) are present and so are reused.
KeymapPlan PlanKeymapAdditions(const CoreKeymap& map, const std::u32string& characters);

}  // namespace vexo::x11
