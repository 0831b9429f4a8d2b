#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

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

// The desktop's keyboard map (xkb), and what the RemoteDesktop portal of GNOME
// and KDE can type with it. Both turn a keysym into the first key of the
// active group that carries it (lowest key code, then lowest level) and press
// that key with Shift for level 2 and AltGr for level 3, leaving the locks as
// they are; a fourth level they press without any modifier, and a keysym that
// no key of the group carries they drop (measured: docs/desktops-portal.md).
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

  struct Position {
    uint32_t keycode = 0;
    uint32_t level = 0;
  };
  std::optional<Position> FirstPosition(uint32_t keysym, uint32_t group) const;
  // The modifiers the desktop holds to reach `level` of the key (0 for the base).
  std::optional<uint32_t> ModifiersForLevel(uint32_t keycode, uint32_t group,
                                            uint32_t level) const;
  uint32_t KeysymWith(uint32_t keycode, uint32_t depressed, uint32_t locked,
                      uint32_t group) const;

  xkb_context* context_;
  xkb_keymap* keymap_;
  xkb_state* state_;  // scratch state for what-if questions
  uint32_t lockMasks_ = 0;  // Caps Lock and Num Lock
};

}  // namespace vexo::portal
