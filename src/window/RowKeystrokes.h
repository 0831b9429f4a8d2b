#pragma once

#include <string>
#include <string_view>

#include "window/Keystrokes.h"

namespace vexo {

// The text without control characters (below U+0020, U+007F and the C1 range
// U+0080 to U+009F), which a data file may hold but which must never reach
// another application as keys.
std::u32string WithoutControlCharacters(std::u32string_view text);

// What a chosen row types: its first 4 characters, the Tab key, and the
// characters from the 6th on. The 5th character (the space after the postcode)
// is skipped; control characters of the row are dropped, so the one Tab is the
// one between postcode and name. Empty text pieces are left out.
KeystrokeSequence KeystrokesForRow(std::u32string_view row);

}  // namespace vexo
