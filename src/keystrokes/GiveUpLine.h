#pragma once

#include <cstddef>
#include <string>

#include "keystrokes/Keystrokes.h"

namespace vexo {

// How much of a row reached the target before it was given up.
struct TypedSoFar {
  size_t pieces = 0;  // whole pieces
  size_t partOfNext = 0;  // characters of the piece after those
};

// The one Dutch line for a row that was not typed whole: why, what was typed
// already, and that the whole row (or all the rows) is on the clipboard.
// `why` is the end of a sentence ("het venster verloor de focus").
std::string GiveUpLine(const std::string& why, const KeystrokeSequence& row, TypedSoFar typed,
                       size_t rowsOnClipboard);

}  // namespace vexo
