#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "keystrokes/InputMethodPacing.h"
#include "keystrokes/Keystrokes.h"
#include "keystrokes/Keysyms.h"
#include "portal/KeyboardLayout.h"

namespace vexo::portal {

// One event of the portal's keyboard: a keysym (NotifyKeyboardKeysym, the
// desktop picks the key) or an evdev key code (NotifyKeyboardKeycode).
struct KeyEvent {
  enum class Kind { Keysym, Keycode };
  Kind kind = Kind::Keysym;
  uint32_t value = 0;
  bool pressed = true;
  // Shift, AltGr or Control: held for the keys after it, so it changes only
  // once an input method has handed on the keys before it.
  bool modifier = false;
  bool operator==(const KeyEvent&) const = default;
};

constexpr uint32_t kLeftControl = 29;  // evdev KEY_LEFTCTRL
constexpr uint32_t kUsualKeyV = 47;    // evdev KEY_V, where no map says otherwise

// The events that type a piece of a row, or none when a character cannot be
// typed that way:
//  - without an input method, the quick way: a keysym pressed and released
//    per character (the Tab as XK_Tab), the desktop pressing its key and
//    modifiers. Without a map only digits are typed (every layout has them
//    within reach); the rest must be pasted.
//  - where an input method runs, each character's key by its code, the Shift
//    and AltGr it needs pressed before it as keys of their own, held over the
//    characters that need them too and released when one does not, and at
//    the end, so that they can be paced (InputMethodPacing). This needs the
//    map.
std::optional<std::vector<KeyEvent>> TypingEvents(const Keystroke& piece,
                                                  const KeyboardLayout* layout,
                                                  const KeyboardState& state, bool inputMethod);

// Ctrl+V as key codes: the left Control and the key that gives "v".
std::vector<KeyEvent> PasteEvents(uint32_t keyV);

// How long `events` take at least where an input method runs: each key a gap
// after the one before, each modifier once the keys before it settled.
std::chrono::milliseconds PacedTime(const std::vector<KeyEvent>& events,
                                    const InputMethodPacing& pacing = {});

}  // namespace vexo::portal
