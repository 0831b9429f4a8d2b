#pragma once

#include <cstdint>
#include <optional>
#include <vector>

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
  bool operator==(const KeyEvent&) const = default;
};

constexpr uint32_t kLeftControl = 29;  // evdev KEY_LEFTCTRL
constexpr uint32_t kUsualKeyV = 47;    // evdev KEY_V, where no map says otherwise

// The events that type a piece of a row: a press and a release per character
// (the Tab as XK_Tab). None when a character cannot be pressed on `layout` in
// `state`. Without a layout only digits are typed (every layout has them
// within reach); the rest must be pasted.
std::optional<std::vector<KeyEvent>> TypingEvents(const Keystroke& piece,
                                                  const KeyboardLayout* layout,
                                                  const KeyboardState& state);

// Ctrl+V as key codes: the left Control and the key that gives "v".
std::vector<KeyEvent> PasteEvents(uint32_t keyV);

}  // namespace vexo::portal
