#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace vexo::portal {

// What the keyboard does right now beyond its map: the active group (layout)
// and the locked modifiers (Caps Lock, Num Lock) as xkb masks of the map.
struct KeyboardState {
  uint32_t group = 0;
  uint32_t lockedMods = 0;
  bool operator==(const KeyboardState&) const = default;
};

// Modifiers that a key of a row may need, pressed as keys of their own.
enum HeldModifier : uint8_t {
  kShiftHeld = 1,
  kAltGrHeld = 2,  // ISO_Level3_Shift: the third and fourth levels
};

// What types one character: a key (an evdev code, as the portal's
// NotifyKeyboardKeycode takes it) and the modifiers held while it is pressed.
struct KeyPress {
  uint32_t code = 0;
  uint8_t held = 0;  // HeldModifier bits
  bool operator==(const KeyPress&) const = default;
};

// The desktop's keyboard map (xkb), and what types each character on it, in
// the two ways the portal offers:
//  - a keysym (NotifyKeyboardKeysym): GNOME and KDE press the first key of
//    the active group that carries it (lowest key code, then lowest level),
//    with Shift for level 2 and AltGr for level 3, around that one key, and
//    leave the locks as they are; a fourth level they press without any
//    modifier, and a keysym that no key of the group carries they drop
//    (measured: docs/desktops-portal.md). One event a character: the quick way.
//  - a key code (NotifyKeyboardKeycode), with Shift and AltGr pressed by Vexo
//    as keys of their own, so that it can hold them as long as an input
//    method needs (keystrokes/InputMethodPacing.h); the fourth level too.
class KeyboardLayout {
 public:
  // The map in the text format a Wayland compositor sends; null when it does
  // not compile.
  static std::unique_ptr<KeyboardLayout> FromKeymapText(std::string_view text);
  ~KeyboardLayout();
  KeyboardLayout(const KeyboardLayout&) = delete;
  KeyboardLayout& operator=(const KeyboardLayout&) = delete;

  // The keysym to send so that `c` arrives in `state`: the character's own,
  // or the other case's where a lock turns it; none when the desktop cannot
  // press it (not in the group, only on the fourth level, behind a dead key).
  std::optional<uint32_t> KeysymFor(char32_t c, const KeyboardState& state) const;

  // The key and the modifiers that give `c` (the Tab too) in `state`, as the
  // application computes it with the same map: the fewest modifiers, then the
  // lowest key; keypad keys, which Num Lock changes, never. None when no key
  // gives it with Shift and AltGr (a character behind a dead key, one the
  // layout lacks).
  std::optional<KeyPress> KeyFor(char32_t c, const KeyboardState& state) const;

  // The evdev code of the key that holds `modifier` in the active group: the
  // left Shift, and the right Alt where it is AltGr.
  std::optional<uint32_t> ModifierCode(HeldModifier modifier, const KeyboardState& state) const;

  // The evdev code of the first key that gives `c` on its base level in the
  // active group (the "v" of Ctrl+V).
  std::optional<uint32_t> EvdevCodeFor(char32_t c, const KeyboardState& state) const;

  // The state a key event of our own window reveals: xkb key code, the keysym
  // it produced and the modifiers then in effect (depressed, latched and
  // locked together, as a Wayland client sees them). The group is the one in
  // which that key gives that keysym; where several do, `previous` stays.
  KeyboardState StateFromKeyEvent(uint32_t xkbKeycode, uint32_t keysym, uint32_t modifiers,
                                  const KeyboardState& previous) const;

 private:
  KeyboardLayout(xkb_context* context, xkb_keymap* keymap);

  // Every character that a key gives in one state, with what to press.
  struct Keys {
    KeyboardState state;
    std::optional<uint32_t> shift;  // xkb key codes of the modifiers
    std::optional<uint32_t> altGr;
    std::unordered_map<char32_t, KeyPress> byCharacter;
  };
  const Keys& KeysIn(const KeyboardState& state) const;
  struct Position {
    uint32_t keycode = 0;
    uint32_t level = 0;
  };
  std::optional<Position> FirstPosition(uint32_t keysym, uint32_t group) const;
  // The modifiers the desktop holds to reach `level` of the key (0 for the base).
  std::optional<uint32_t> ModifiersForLevel(uint32_t keycode, uint32_t group, uint32_t level) const;
  // The key whose base level is `keysym` in `group`: `preferred` if it is one.
  std::optional<uint32_t> KeyWithBase(uint32_t keysym, uint32_t group, uint32_t preferred) const;
  uint32_t KeysymWith(uint32_t keycode, uint32_t depressed, uint32_t locked, uint32_t group) const;

  xkb_context* context_;
  xkb_keymap* keymap_;
  xkb_state* state_;                    // scratch state for what-if questions
  uint32_t lockMasks_ = 0;              // Caps Lock and Num Lock
  mutable std::unique_ptr<Keys> keys_;  // for the last state asked about
};

}  // namespace vexo::portal
