#include "keystrokes/KeyboardKeys.h"

#include <optional>

namespace vexo {
namespace {

// The key and shift state that give `c` (a dead key's accent when `dead`).
std::optional<KeyStroke> FindKey(char32_t c, bool dead, const KeyboardDescription& keyboard,
                                 bool capsLock) {
  for (size_t state = 0; state < kShiftStates.size(); ++state) {
    for (const LayoutKey& key : keyboard.keys) {
      const KeyOutput& output = key.outputs[capsLock ? 1 : 0][state];
      if (output.character == c && output.dead == dead)
        return KeyStroke{key.virtualKey, key.scanCode, kShiftStates[state]};
    }
  }
  return std::nullopt;
}

// A key, or a dead key and a key, that make `c` with Caps Lock as given.
std::optional<CharacterKeys> KeysUnder(char32_t c, const KeyboardDescription& keyboard,
                                       bool capsLock) {
  if (const auto key = FindKey(c, false, keyboard, capsLock))
    return CharacterKeys{CharacterWay::Key, {*key}};
  for (const DeadKeyResult& made : keyboard.deadKeyResults) {
    if (made.result != c) continue;
    const auto accent = FindKey(made.accent, true, keyboard, capsLock);
    const auto base = FindKey(made.base, false, keyboard, capsLock);
    if (accent && base) return CharacterKeys{CharacterWay::DeadKey, {*accent, *base}};
  }
  return std::nullopt;
}

}  // namespace

CharacterKeys KeysForCharacter(char32_t c, const KeyboardDescription& keyboard, bool capsLock) {
  if (c == 0) return {};
  if (auto keys = KeysUnder(c, keyboard, capsLock)) return *keys;
  if (capsLock) {
    if (auto keys = KeysUnder(c, keyboard, false)) {
      keys->capsLockOff = true;
      return *keys;
    }
  }
  return {};
}

}  // namespace vexo
