#include "portal/KeyboardLayout.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <bit>
#include <string>

#include "keystrokes/Keysyms.h"

namespace vexo::portal {
namespace {

// xkb key codes are evdev codes plus 8.
constexpr uint32_t kEvdevOffset = 8;
// X has no key codes above 255: an application on Xwayland would never see
// such a key (the map's extra keys, say XF86's Euro key at 443).
constexpr uint32_t kLastXKeycode = 255;
// The keys a keyboard holds its modifiers on, where the map has them there.
constexpr uint32_t kLeftShift = 42 + kEvdevOffset;
constexpr uint32_t kRightAlt = 100 + kEvdevOffset;

// Levels 1 to 3 (0-based 0 to 2): the desktops reach them with no modifier,
// Shift and AltGr, when they press a keysym; the fourth and beyond come out
// wrong.
constexpr uint32_t kLevelsPressed = 3;

uint32_t ModMask(xkb_keymap* keymap, const char* name) {
  const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
  return index == XKB_MOD_INVALID ? 0 : 1u << index;
}

// Keypad keys give digits only under Num Lock, which our view of the
// keyboard may have wrong: never used for a character.
bool IsKeypad(xkb_keysym_t keysym) {
  return keysym >= XKB_KEY_KP_Space && keysym <= XKB_KEY_KP_Equal;
}

}  // namespace

std::unique_ptr<KeyboardLayout> KeyboardLayout::FromKeymapText(std::string_view text) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES);
  if (context == nullptr) return nullptr;
  const std::string copy(text);  // xkbcommon wants it NUL-terminated
  xkb_keymap* keymap = xkb_keymap_new_from_string(context, copy.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                  XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (keymap == nullptr) {
    xkb_context_unref(context);
    return nullptr;
  }
  return std::unique_ptr<KeyboardLayout>(new KeyboardLayout(context, keymap));
}

KeyboardLayout::KeyboardLayout(xkb_context* context, xkb_keymap* keymap)
    : context_(context), keymap_(keymap), state_(xkb_state_new(keymap)) {
  lockMasks_ = ModMask(keymap_, XKB_MOD_NAME_CAPS) | ModMask(keymap_, XKB_MOD_NAME_NUM);
}

KeyboardLayout::~KeyboardLayout() {
  xkb_state_unref(state_);
  xkb_keymap_unref(keymap_);
  xkb_context_unref(context_);
}

std::optional<uint32_t> KeyboardLayout::KeyWithBase(uint32_t keysym, uint32_t group,
                                                    uint32_t preferred) const {
  auto hasIt = [&](xkb_keycode_t key) {
    if (group >= xkb_keymap_num_layouts_for_key(keymap_, key)) return false;
    const xkb_keysym_t* syms = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(keymap_, key, group, 0, &syms);
    return count == 1 && syms[0] == keysym;
  };
  const xkb_keycode_t first = xkb_keymap_min_keycode(keymap_);
  const xkb_keycode_t last = xkb_keymap_max_keycode(keymap_);
  if (preferred >= first && preferred <= last && hasIt(preferred)) return preferred;
  for (xkb_keycode_t key = first; key <= last; ++key)
    if (hasIt(key)) return key;
  return std::nullopt;
}

const KeyboardLayout::Keys& KeyboardLayout::KeysIn(const KeyboardState& state) const {
  if (keys_ != nullptr && keys_->state == state) return *keys_;
  auto keys = std::make_unique<Keys>();
  keys->state = state;
  keys->shift = KeyWithBase(XKB_KEY_Shift_L, state.group, kLeftShift);
  keys->altGr = KeyWithBase(XKB_KEY_ISO_Level3_Shift, state.group, kRightAlt);
  const xkb_keycode_t first =
      std::max<xkb_keycode_t>(xkb_keymap_min_keycode(keymap_), kEvdevOffset);
  const xkb_keycode_t last =
      std::min<xkb_keycode_t>(xkb_keymap_max_keycode(keymap_), kLastXKeycode);
  // The fewest modifiers first; among keys alike, the lowest. What a key
  // gives is asked of xkbcommon with the modifier keys down, as the
  // application will compute it, Caps Lock and the group included.
  constexpr uint8_t kEveryHold[] = {0, kShiftHeld, kAltGrHeld, kShiftHeld | kAltGrHeld};
  for (const uint8_t held : kEveryHold) {
    if (((held & kShiftHeld) != 0 && !keys->shift) || ((held & kAltGrHeld) != 0 && !keys->altGr))
      continue;
    xkb_state* pressed = xkb_state_new(keymap_);
    if (pressed == nullptr) continue;
    xkb_state_update_mask(pressed, 0, 0, state.lockedMods & lockMasks_, 0, 0, state.group);
    if ((held & kShiftHeld) != 0) xkb_state_update_key(pressed, *keys->shift, XKB_KEY_DOWN);
    if ((held & kAltGrHeld) != 0) xkb_state_update_key(pressed, *keys->altGr, XKB_KEY_DOWN);
    for (xkb_keycode_t key = first; key <= last; ++key) {
      if (key == keys->shift || key == keys->altGr) continue;
      if (IsKeypad(KeysymWith(key, 0, 0, state.group))) continue;
      const uint32_t c = xkb_state_key_get_utf32(pressed, key);
      if (c != 0) keys->byCharacter.emplace(c, KeyPress{key - kEvdevOffset, held});
    }
    xkb_state_unref(pressed);
  }
  keys_ = std::move(keys);
  return *keys_;
}

uint32_t KeyboardLayout::KeysymWith(uint32_t keycode, uint32_t depressed, uint32_t locked,
                                    uint32_t group) const {
  xkb_state_update_mask(state_, depressed, 0, locked, 0, 0, group);
  return xkb_state_key_get_one_sym(state_, keycode);
}

std::optional<KeyboardLayout::Position> KeyboardLayout::FirstPosition(uint32_t keysym,
                                                                      uint32_t group) const {
  const xkb_keycode_t last = xkb_keymap_max_keycode(keymap_);
  for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap_); key <= last; ++key) {
    if (group >= xkb_keymap_num_layouts_for_key(keymap_, key)) continue;
    const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap_, key, group);
    for (xkb_level_index_t level = 0; level < levels; ++level) {
      const xkb_keysym_t* syms = nullptr;
      const int count = xkb_keymap_key_get_syms_by_level(keymap_, key, group, level, &syms);
      for (int i = 0; i < count; ++i)
        if (syms[i] == keysym) return Position{key, level};
    }
  }
  return std::nullopt;
}

std::optional<uint32_t> KeyboardLayout::ModifiersForLevel(uint32_t keycode, uint32_t group,
                                                          uint32_t level) const {
  std::array<xkb_mod_mask_t, 16> masks{};
  const size_t count =
      xkb_keymap_key_get_mods_for_level(keymap_, keycode, group, level, masks.data(), masks.size());
  // The desktop holds Shift or AltGr, never a lock: the plainest such mask.
  std::optional<uint32_t> best;
  for (size_t i = 0; i < count; ++i) {
    if ((masks[i] & lockMasks_) != 0) continue;
    if (!best || std::popcount(masks[i]) < std::popcount(*best)) best = masks[i];
  }
  return best;
}

std::optional<uint32_t> KeyboardLayout::KeysymFor(char32_t c, const KeyboardState& state) const {
  const xkb_keysym_t own = KeysymForCharacter(c);
  // A lock may turn the key's case: then the other case's key gives `c`.
  const xkb_keysym_t upper = xkb_keysym_to_upper(own);
  const xkb_keysym_t other = upper != own ? upper : xkb_keysym_to_lower(own);
  for (const xkb_keysym_t candidate : {own, other}) {
    const std::optional<Position> position = FirstPosition(candidate, state.group);
    if (!position || position->level >= kLevelsPressed) continue;
    const std::optional<uint32_t> held =
        ModifiersForLevel(position->keycode, state.group, position->level);
    if (!held) continue;
    const uint32_t produced =
        KeysymWith(position->keycode, *held, state.lockedMods & lockMasks_, state.group);
    if (xkb_keysym_to_utf32(produced) == static_cast<uint32_t>(c)) return candidate;
  }
  return std::nullopt;
}

std::optional<KeyPress> KeyboardLayout::KeyFor(char32_t c, const KeyboardState& state) const {
  const Keys& keys = KeysIn(state);
  const auto found = keys.byCharacter.find(c);
  if (found == keys.byCharacter.end()) return std::nullopt;
  return found->second;
}

std::optional<uint32_t> KeyboardLayout::ModifierCode(HeldModifier modifier,
                                                     const KeyboardState& state) const {
  const Keys& keys = KeysIn(state);
  const std::optional<uint32_t> key = modifier == kShiftHeld ? keys.shift : keys.altGr;
  if (!key) return std::nullopt;
  return *key - kEvdevOffset;
}

std::optional<uint32_t> KeyboardLayout::EvdevCodeFor(char32_t c, const KeyboardState& state) const {
  const xkb_keysym_t keysym = KeysymForCharacter(c);
  const xkb_keycode_t last = xkb_keymap_max_keycode(keymap_);
  for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap_); key <= last; ++key) {
    if (key < kEvdevOffset || state.group >= xkb_keymap_num_layouts_for_key(keymap_, key)) continue;
    const xkb_keysym_t* syms = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(keymap_, key, state.group, 0, &syms);
    for (int i = 0; i < count; ++i)
      if (syms[i] == keysym) return key - kEvdevOffset;
  }
  return std::nullopt;
}

KeyboardState KeyboardLayout::StateFromKeyEvent(uint32_t xkbKeycode, uint32_t keysym,
                                                uint32_t modifiers,
                                                const KeyboardState& previous) const {
  KeyboardState result = previous;
  result.lockedMods = modifiers & lockMasks_;
  const xkb_layout_index_t groups = xkb_keymap_num_layouts_for_key(keymap_, xkbKeycode);
  // A key alike in every group says nothing about the group.
  if (groups < 2) return result;
  std::optional<uint32_t> found;
  for (xkb_layout_index_t group = 0; group < groups; ++group) {
    if (KeysymWith(xkbKeycode, modifiers, 0, group) != keysym) continue;
    if (found) return result;  // the key says nothing about the group
    found = group;
  }
  if (found) result.group = *found;
  return result;
}

}  // namespace vexo::portal
