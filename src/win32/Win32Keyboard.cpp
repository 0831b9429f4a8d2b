#include "win32/Win32Keyboard.h"

#include <array>
#include <string_view>

#include "data/Utf16.h"

namespace vexo {
namespace {

// ToUnicodeEx leaves the caller's keyboard state (a dead key half typed)
// alone (Windows 10 1607 and later; ignored before).
constexpr UINT kKeepKeyboardState = 0x4;

// The keys of the main block that type characters; the keypad is left out.
constexpr std::array<std::pair<UINT, UINT>, 5> kCharacterKeyRanges = {{
    {VK_SPACE, VK_SPACE},
    {'0', '9'},
    {'A', 'Z'},
    {VK_OEM_1, VK_OEM_3},    // ;=,-./` on a US keyboard
    {VK_OEM_4, VK_OEM_102},  // [\]' and the key beside the left Shift
}};

struct Modifier {
  uint8_t bit;
  WORD key;
  size_t stateKey;  // the generic key ToUnicodeEx looks at
};
constexpr std::array<Modifier, 3> kModifiers = {{
    {kShiftKey, VK_LSHIFT, VK_SHIFT},
    {kCtrlKey, VK_LCONTROL, VK_CONTROL},
    {kAltKey, VK_LMENU, VK_MENU},
}};

using KeyState = std::array<BYTE, 256>;

KeyState StateFor(uint8_t modifiers, bool capsLock) {
  KeyState state{};
  for (const Modifier& modifier : kModifiers) {
    if ((modifiers & modifier.bit) == 0) continue;
    state[modifier.stateKey] = 0x80;
    state[static_cast<size_t>(modifier.key)] = 0x80;
  }
  if (capsLock) state[VK_CAPITAL] = 0x01;
  return state;
}

// What a key gives, with the keyboard state left as it was; none for control
// characters, which Ctrl makes of letters where there is no AltGr.
KeyOutput Translate(UINT vk, UINT scan, const KeyState& state, HKL layout) {
  wchar_t units[8] = {};
  const int count = ToUnicodeEx(vk, scan, state.data(), units, 8, kKeepKeyboardState, layout);
  if (count < 0) {
    // A dead key: typed twice it lays down its accent and is done, so no half
    // typed accent stays behind where the flag above is not known.
    wchar_t again[8] = {};
    ToUnicodeEx(vk, scan, state.data(), again, 8, kKeepKeyboardState, layout);
    return {static_cast<char32_t>(units[0]), true};
  }
  if (count <= 0) return {};
  const std::u32string text = FromUtf16(
      std::u16string_view(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(count)));
  if (text.size() != 1 || !IsTypable(text[0])) return {};
  return {text[0], false};
}

// What a dead key in its state makes with the character of a key in its
// state; none when the two do not combine.
char32_t Combine(const KeyStroke& dead, const KeyStroke& base, bool capsLock, HKL layout) {
  const KeyState deadState = StateFor(dead.modifiers, capsLock);
  const KeyState baseState = StateFor(base.modifiers, capsLock);
  wchar_t units[8] = {};
  // The accent must stay for the next key here: no flag.
  if (ToUnicodeEx(dead.virtualKey, dead.scanCode, deadState.data(), units, 8, 0, layout) >= 0)
    return 0;
  const int count =
      ToUnicodeEx(base.virtualKey, base.scanCode, baseState.data(), units, 8, 0, layout);
  return count == 1 ? static_cast<char32_t>(units[0]) : 0;
}

void AddKey(std::vector<INPUT>& inputs, WORD vk, WORD scan, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = scan;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  inputs.push_back(input);
}

WORD ScanOf(WORD vk, HKL layout) {
  return static_cast<WORD>(MapVirtualKeyExW(vk, MAPVK_VK_TO_VSC, layout));
}

// One key with its modifiers pressed before it and let go of after it, last
// pressed first released.
void AddStroke(std::vector<INPUT>& inputs, const KeyStroke& stroke, HKL layout) {
  for (const Modifier& modifier : kModifiers)
    if ((stroke.modifiers & modifier.bit) != 0)
      AddKey(inputs, modifier.key, ScanOf(modifier.key, layout), false);
  AddKey(inputs, stroke.virtualKey, stroke.scanCode, false);
  AddKey(inputs, stroke.virtualKey, stroke.scanCode, true);
  for (auto modifier = kModifiers.rbegin(); modifier != kModifiers.rend(); ++modifier)
    if ((stroke.modifiers & modifier->bit) != 0)
      AddKey(inputs, modifier->key, ScanOf(modifier->key, layout), true);
}

void AddUnit(std::vector<INPUT>& inputs, char16_t unit) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wScan = static_cast<WORD>(unit);
  input.ki.dwFlags = KEYEVENTF_UNICODE;
  inputs.push_back(input);
  input.ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
  inputs.push_back(input);
}

}  // namespace

HKL KeyboardLayoutOf(HWND window) {
  return GetKeyboardLayout(window != nullptr ? GetWindowThreadProcessId(window, nullptr) : 0);
}

KeyboardDescription DescribeKeyboard(HKL layout) {
  KeyboardDescription keyboard;
  for (const auto& [first, last] : kCharacterKeyRanges) {
    for (UINT vk = first; vk <= last; ++vk) {
      const UINT scan = MapVirtualKeyExW(vk, MAPVK_VK_TO_VSC, layout);
      if (scan == 0) continue;
      LayoutKey key{static_cast<uint16_t>(vk), static_cast<uint16_t>(scan), {}};
      bool typesSomething = false;
      for (const bool capsLock : {false, true}) {
        for (size_t state = 0; state < kShiftStates.size(); ++state) {
          const KeyOutput output =
              Translate(vk, scan, StateFor(kShiftStates[state], capsLock), layout);
          key.outputs[capsLock ? 1 : 0][state] = output;
          typesSomething = typesSomething || output.character != 0;
        }
      }
      if (typesSomething) keyboard.keys.push_back(key);
    }
  }
  // What each dead key makes with the letters and the space (Caps Lock off:
  // the accents and what they make do not depend on it).
  for (const LayoutKey& deadKey : keyboard.keys) {
    for (size_t deadState = 0; deadState < kShiftStates.size(); ++deadState) {
      const KeyOutput& accent = deadKey.outputs[0][deadState];
      if (!accent.dead || accent.character == 0) continue;
      const KeyStroke dead{deadKey.virtualKey, deadKey.scanCode, kShiftStates[deadState]};
      for (const LayoutKey& baseKey : keyboard.keys) {
        for (size_t baseState = 0; baseState < 2; ++baseState) {  // plain and Shift
          const KeyOutput& base = baseKey.outputs[0][baseState];
          if (base.dead || base.character == 0) continue;
          const char32_t made = Combine(
              dead, {baseKey.virtualKey, baseKey.scanCode, kShiftStates[baseState]}, false, layout);
          if (made != 0 && made != base.character && IsTypable(made))
            keyboard.deadKeyResults.push_back({accent.character, base.character, made});
        }
      }
    }
  }
  return keyboard;
}

std::vector<INPUT> InputsForCharacter(char32_t c, const KeyboardDescription& keyboard,
                                      bool capsLock, HKL layout) {
  std::vector<INPUT> inputs;
  const CharacterKeys keys = KeysForCharacter(c, keyboard, capsLock);
  if (keys.way == CharacterWay::Packet) {
    for (const char16_t unit : ToUtf16(std::u32string_view(&c, 1))) AddUnit(inputs, unit);
    return inputs;
  }
  const auto toggleCapsLock = [&] {
    AddKey(inputs, VK_CAPITAL, ScanOf(VK_CAPITAL, layout), false);
    AddKey(inputs, VK_CAPITAL, ScanOf(VK_CAPITAL, layout), true);
  };
  if (keys.capsLockOff) toggleCapsLock();
  for (const KeyStroke& stroke : keys.strokes) AddStroke(inputs, stroke, layout);
  if (keys.capsLockOff) toggleCapsLock();
  return inputs;
}

bool CapsLockTurned(const std::vector<INPUT>& inputs, size_t sent) {
  size_t presses = 0;
  for (size_t i = 0; i < sent && i < inputs.size(); ++i)
    if (inputs[i].ki.wVk == VK_CAPITAL && (inputs[i].ki.dwFlags & KEYEVENTF_KEYUP) == 0) ++presses;
  return presses % 2 == 1;
}

std::vector<INPUT> InputsForTab(HKL layout) {
  std::vector<INPUT> inputs;
  AddKey(inputs, VK_TAB, ScanOf(VK_TAB, layout), false);
  AddKey(inputs, VK_TAB, ScanOf(VK_TAB, layout), true);
  return inputs;
}

std::vector<int> ModifierKeys() {
  std::vector<int> keys;
  for (const Modifier& modifier : kModifiers) keys.push_back(static_cast<int>(modifier.stateKey));
  keys.push_back(VK_LWIN);
  keys.push_back(VK_RWIN);
  return keys;
}

}  // namespace vexo
