#pragma once

#include <string>
#include <string_view>

#include "keystrokes/Keystrokes.h"

namespace vexo {

// True for the characters that are typed into another application; false for
// control characters (below U+0020, U+007F and the C1 range U+0080 to U+009F),
// which a data file may hold but which must never reach it as keys, and for
// values that are no character at all (surrogates, beyond U+10FFFF).
bool IsTypable(char32_t ch);

// The text without the characters that are not typable.
std::u32string WithoutControlCharacters(std::u32string_view text);

// What a chosen row types: its first 4 characters, the Tab key, and the
// characters from the 6th on. The 5th character (the space after the postcode)
// is skipped; control characters of the row are dropped, so the one Tab is the
// one between postcode and name. Empty text pieces are left out.
KeystrokeSequence KeystrokesForRow(std::u32string_view row);

// The same keystrokes as one UTF-8 text for the clipboard, the Tab as a tab
// character, untypable characters left out.
std::string ClipboardText(const KeystrokeSequence& keys);

}  // namespace vexo
