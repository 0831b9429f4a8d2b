#pragma once

#include <string>
#include <vector>

#include "keystrokes/Keystrokes.h"

namespace vexo::x11 {

// One step of typing: a run of characters, or the Tab key.
struct TypingPiece {
  bool tab = false;
  std::u32string text;
  bool operator==(const TypingPiece&) const = default;
};

// The pieces to type for a keystroke sequence. Control characters (C0, DEL,
// C1) are dropped from the text: a damaged record must never press Return or
// Escape in the user's application. Empty text pieces disappear.
std::vector<TypingPiece> TypingPieces(const KeystrokeSequence& keys);

// The printable characters of the sequence, each once, in order of appearance.
std::u32string DistinctCharacters(const KeystrokeSequence& keys);
std::u32string DistinctCharacters(const std::vector<TypingPiece>& pieces);

// Splits off the longest beginning of `pieces` that uses none of `held`;
// `pieces` keeps the rest.
std::vector<TypingPiece> TakeTypablePrefix(std::vector<TypingPiece>& pieces,
                                           const std::u32string& held);

}  // namespace vexo::x11
