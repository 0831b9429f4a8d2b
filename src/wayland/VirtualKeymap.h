#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "keystrokes/Keystrokes.h"

// What a virtual keyboard types for a row, worked out without a display: a
// keymap that holds exactly the characters to type (one key each) and the
// keys to press. The user's own layout and Caps Lock never come into it.
namespace vexo::wayland {

// The evdev code Tab has on every keyboard.
inline constexpr uint32_t kEvdevTab = 15;

// Keymap keycodes are evdev codes plus 8, and the xkb text format stops at
// keycode 255; Tab keeps its own code.
inline constexpr uint32_t kFirstEvdevCode = 1;
inline constexpr uint32_t kLastEvdevCode = 247;

// One keymap upload and the keys typed with it. A row with more distinct
// characters than there are keycodes goes out in several batches.
struct KeymapBatch {
  std::string keymap;           // xkb text v1, as the compositor compiles it
  std::vector<uint32_t> keys;   // evdev codes, each pressed and released in turn
  bool operator==(const KeymapBatch&) const = default;
};

// The keymap text for characters placed on consecutive keys from
// kFirstEvdevCode (skipping Tab's), plus Tab on kEvdevTab.
std::string KeymapText(const std::u32string& characters);

// Splits a row into batches; `keysPerBatch` (at most the number of free
// keycodes) exists for tests. Empty text pieces vanish.
std::vector<KeymapBatch> PlanKeymapBatches(const KeystrokeSequence& keys,
                                           std::size_t keysPerBatch = 0);

}  // namespace vexo::wayland
