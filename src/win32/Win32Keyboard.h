#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <vector>

#include "keystrokes/KeyboardKeys.h"
#include "keystrokes/Keystrokes.h"

// The target's keyboard as Windows describes it, and the input events that
// type with its keys.
namespace vexo {

// The keyboard layout of the thread that owns `window`: the application's
// own, which may differ from Vexo's.
HKL KeyboardLayoutOf(HWND window);

// What each key of `layout`'s main block types in each shift state, with Caps
// Lock off and on, its dead keys and what they make with the keys after them,
// as ToUnicodeEx answers (which Wine answers too, where VkKeyScanEx finds no
// character beyond ASCII). Keypad keys, which Num Lock changes, are left out.
KeyboardDescription DescribeKeyboard(HKL layout);

// The events that type one character: its keys (KeysForCharacter), each
// pressed and released with its modifiers (left Shift, left Ctrl and left Alt,
// for AltGr both) held, Caps Lock turned off around them where the character
// needs it; or, where no key makes it, the character as Unicode units
// (KEYEVENTF_UNICODE, a surrogate pair as two). Every character lets go of
// its modifiers before it ends: one held over to the next character is not
// safe to count on, since a window that gains the focus may set the
// modifiers back to what the physical keyboard holds (Wine does, when the X
// server tells it the keyboard's state), and the characters after it would
// come without their Shift.
std::vector<INPUT> InputsForCharacter(char32_t c, const KeyboardDescription& keyboard,
                                      bool capsLock, HKL layout);

// The modifier keys (as GetAsyncKeyState knows them) a user may not press
// while a row is typed.
std::vector<int> ModifierKeys();

// Whether `inputs[0, sent)` turned Caps Lock and did not turn it back: what
// a SendInput that stopped short leaves for the give-up to set right.
bool CapsLockTurned(const std::vector<INPUT>& inputs, size_t sent);

// The Tab key of `layout`.
std::vector<INPUT> InputsForTab(HKL layout);

}  // namespace vexo
