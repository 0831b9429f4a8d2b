#include "portal/KeyEvents.h"

namespace vexo::portal {
namespace {

std::optional<uint32_t> KeysymWithoutLayout(char32_t c) {
  if (c >= U'0' && c <= U'9') return KeysymForCharacter(c);
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<KeyEvent>> TypingEvents(const Keystroke& piece,
                                                  const KeyboardLayout* layout,
                                                  const KeyboardState& state) {
  std::vector<KeyEvent> events;
  auto pressAndRelease = [&events](uint32_t keysym) {
    events.push_back({KeyEvent::Kind::Keysym, keysym, true});
    events.push_back({KeyEvent::Kind::Keysym, keysym, false});
  };
  if (piece.IsTab()) {
    pressAndRelease(kTabKeysym);
    return events;
  }
  for (const char32_t c : piece.Characters()) {
    const std::optional<uint32_t> keysym =
        layout != nullptr ? layout->KeysymFor(c, state) : KeysymWithoutLayout(c);
    if (!keysym) return std::nullopt;
    pressAndRelease(*keysym);
  }
  return events;
}

std::vector<KeyEvent> PasteEvents(uint32_t keyV) {
  return {{KeyEvent::Kind::Keycode, kLeftControl, true},
          {KeyEvent::Kind::Keycode, keyV, true},
          {KeyEvent::Kind::Keycode, keyV, false},
          {KeyEvent::Kind::Keycode, kLeftControl, false}};
}

}  // namespace vexo::portal
