#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Which keys of the target's keyboard type a character: the decision for
// typing with the keyboard's own keys (Windows' SendInput), written once and
// tested as a table over layouts described by hand. Applications that read
// keys rather than characters (a virtual machine's console, a remote-desktop
// client) get only what real keys give: a character goes as a key where the
// layout has one, as a dead key followed by a letter where that is how the
// layout makes it, and only otherwise as a character with no key behind it
// (a Unicode packet), which such applications drop.
namespace vexo {

// The modifiers a key is pressed with, as Windows counts them (VkKeyScan's
// shift state): AltGr is Ctrl+Alt.
enum KeyModifier : uint8_t {
  kShiftKey = 1,
  kCtrlKey = 2,
  kAltKey = 4,
};
inline constexpr uint8_t kAltGr = kCtrlKey | kAltKey;

// The shift states a layout has, in the order a character is looked for:
// the fewest modifiers first.
inline constexpr std::array<uint8_t, 4> kShiftStates = {0, kShiftKey, kAltGr, kShiftKey | kAltGr};

// What one key gives in one shift state: a character, an accent laid down for
// the next key (a dead key), or nothing.
struct KeyOutput {
  char32_t character = 0;
  bool dead = false;
};

// One key of a layout: its virtual-key and scan codes, and what it gives in
// each shift state (kShiftStates' order), with Caps Lock off ([0]) and on ([1]).
struct LayoutKey {
  uint16_t virtualKey = 0;
  uint16_t scanCode = 0;
  std::array<std::array<KeyOutput, 4>, 2> outputs{};
};

// A dead key's accent followed by a character, and what the two make.
struct DeadKeyResult {
  char32_t accent = 0;
  char32_t base = 0;
  char32_t result = 0;
};

// A keyboard layout as typing needs it.
struct KeyboardDescription {
  std::vector<LayoutKey> keys;
  std::vector<DeadKeyResult> deadKeyResults;
};

// One key pressed and released, the modifiers held around it.
struct KeyStroke {
  uint16_t virtualKey = 0;
  uint16_t scanCode = 0;
  uint8_t modifiers = 0;  // KeyModifier bits
  bool operator==(const KeyStroke&) const = default;
};

enum class CharacterWay {
  Key,      // one key
  DeadKey,  // a dead key, then a key
  Packet,   // no key makes it: the character itself (KEYEVENTF_UNICODE)
};

struct CharacterKeys {
  CharacterWay way = CharacterWay::Packet;
  std::vector<KeyStroke> strokes;  // none for a packet
  // Caps Lock is on and no key makes the character under it: Caps Lock is
  // turned off before the keys and on again after them.
  bool capsLockOff = false;
  bool operator==(const CharacterKeys&) const = default;
};

// How `c` is typed on `keyboard` with Caps Lock as it is: a key in the shift
// state that gives `c` under that Caps Lock (so Caps Lock never turns the
// case), the fewest modifiers first; else a dead key and a key; else, under
// Caps Lock, the same with Caps Lock off for the moment (é on an AZERTY
// keyboard, whose key gives É under Caps Lock and 2 with Shift); else a
// packet.
CharacterKeys KeysForCharacter(char32_t c, const KeyboardDescription& keyboard, bool capsLock);

}  // namespace vexo
