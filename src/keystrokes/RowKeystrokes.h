#pragma once

#include <string>
#include <string_view>

#include "keystrokes/Keystrokes.h"

namespace vexo {

// What a chosen row types: its first 4 characters, the Tab key, and the
// characters from the 6th on. The 5th character (the space after the postcode)
// is skipped; control characters of the row are dropped (Keystroke::Text), so
// the one Tab is the one between postcode and name. Empty text pieces are left out.
KeystrokeSequence KeystrokesForRow(std::u32string_view row);

// The same keystrokes as one UTF-8 text for the clipboard, the Tab as a tab
// character.
std::string ClipboardText(const KeystrokeSequence& keys);

}  // namespace vexo
