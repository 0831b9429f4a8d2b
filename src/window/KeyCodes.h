#pragma once

#include <cstdint>

// The key and character codes that the window's key handlers act on: the
// Windows virtual-key codes, which every toolkit backend translates its keys to.
namespace vexo::keys {

inline constexpr int16_t kEscape = 27;  // a character code (KeyAscii), and the key's code
inline constexpr int16_t kUp = 38;
inline constexpr int16_t kDown = 40;
inline constexpr int16_t kInsert = 45;
// Ctrl+O, "open" in every program, arrives as this character (KeyAscii): the
// key for loading postcode lists.
inline constexpr int16_t kCtrlO = 15;

// Form_KeyUp's Shift: the modifiers held when the key was released, added up.
inline constexpr int16_t kShiftMask = 1;
inline constexpr int16_t kCtrlMask = 2;
inline constexpr int16_t kAltMask = 4;
constexpr int16_t ShiftOf(bool shift, bool ctrl, bool alt) {
  return static_cast<int16_t>((shift ? kShiftMask : 0) | (ctrl ? kCtrlMask : 0) |
                              (alt ? kAltMask : 0));
}

// Whether a typed character goes through Form_KeyPress as its KeyAscii.
// Delete, which toolkits deliver as a character (Ctrl+Backspace on Windows),
// is no typed character in the window's sense, and a KeyAscii is 16 bits and
// signed: characters beyond (and UTF-16's surrogate halves) have none. Those
// reach the entry as they are.
constexpr bool HasKeyAscii(char32_t ch) {
  return ch != 0x7F && ch <= 0x7FFF;
}

}  // namespace vexo::keys
