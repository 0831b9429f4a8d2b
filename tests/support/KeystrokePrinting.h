#pragma once

#include <ostream>

#include "data/Utf8.h"
#include "keystrokes/Keystrokes.h"

namespace vexo {

// Readable keystrokes in test failures: "1000" <Tab> "Brussel".
inline void PrintTo(const Keystroke& key, std::ostream* out) {
  if (key.IsTab())
    *out << "<Tab>";
  else
    *out << '"' << ToUtf8(key.Characters()) << '"';
}

}  // namespace vexo
