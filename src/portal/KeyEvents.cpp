#include "portal/KeyEvents.h"

namespace vexo::portal {
namespace {

using Kind = KeyEvent::Kind;

std::optional<uint32_t> KeysymWithoutLayout(char32_t c) {
  if (c >= U'0' && c <= U'9') return KeysymForCharacter(c);
  return std::nullopt;
}

std::optional<std::vector<KeyEvent>> KeysymEvents(const Keystroke& piece,
                                                  const KeyboardLayout* layout,
                                                  const KeyboardState& state) {
  std::vector<KeyEvent> events;
  auto pressAndRelease = [&events](uint32_t keysym) {
    events.push_back({Kind::Keysym, keysym, true});
    events.push_back({Kind::Keysym, keysym, false});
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

// Presses and releases modifiers so that exactly `wanted` is held.
bool Hold(uint8_t wanted, uint8_t& held, const KeyboardLayout& layout, const KeyboardState& state,
          std::vector<KeyEvent>& events) {
  // Let go before pressing: never both at once when one replaces the other.
  for (const bool press : {false, true}) {
    for (const HeldModifier modifier : {kShiftHeld, kAltGrHeld}) {
      const bool want = (wanted & modifier) != 0;
      const bool have = (held & modifier) != 0;
      if (want == have || want != press) continue;
      const std::optional<uint32_t> code = layout.ModifierCode(modifier, state);
      if (!code) return false;
      events.push_back({Kind::Keycode, *code, press, true});
      held = static_cast<uint8_t>(press ? held | modifier : held & ~modifier);
    }
  }
  return true;
}

std::optional<std::vector<KeyEvent>> KeycodeEvents(const Keystroke& piece,
                                                   const KeyboardLayout& layout,
                                                   const KeyboardState& state) {
  std::vector<KeyEvent> events;
  uint8_t held = 0;
  const std::u32string tab(1, U'\t');
  for (const char32_t c : piece.IsTab() ? tab : piece.Characters()) {
    const std::optional<KeyPress> key = layout.KeyFor(c, state);
    if (!key || !Hold(key->held, held, layout, state, events)) return std::nullopt;
    events.push_back({Kind::Keycode, key->code, true});
    events.push_back({Kind::Keycode, key->code, false});
  }
  if (!Hold(0, held, layout, state, events)) return std::nullopt;
  return events;
}

}  // namespace

std::optional<std::vector<KeyEvent>> TypingEvents(const Keystroke& piece,
                                                  const KeyboardLayout* layout,
                                                  const KeyboardState& state, bool inputMethod) {
  if (!inputMethod) return KeysymEvents(piece, layout, state);
  if (layout == nullptr) return std::nullopt;
  return KeycodeEvents(piece, *layout, state);
}

std::vector<KeyEvent> PasteEvents(uint32_t keyV) {
  return {{Kind::Keycode, kLeftControl, true, true},
          {Kind::Keycode, keyV, true},
          {Kind::Keycode, keyV, false},
          {Kind::Keycode, kLeftControl, false, true}};
}

std::chrono::milliseconds PacedTime(const std::vector<KeyEvent>& events,
                                    const InputMethodPacing& pacing) {
  std::chrono::milliseconds total{0};
  size_t pending = 0;
  for (const KeyEvent& event : events) {
    if (event.modifier) {
      total += SettleTime(true, pending, std::chrono::milliseconds{0}, pacing);
      pending = 0;
    } else if (event.pressed) {
      if (pending > 0) total += pacing.keyGap;
      ++pending;
    }
  }
  return total;
}

}  // namespace vexo::portal
