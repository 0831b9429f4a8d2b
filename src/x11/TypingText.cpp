#include "x11/TypingText.h"

#include "keystrokes/RowKeystrokes.h"

namespace vexo::x11 {

std::vector<TypingPiece> TypingPieces(const KeystrokeSequence& keys) {
  std::vector<TypingPiece> pieces;
  for (const Keystroke& key : keys) {
    if (key.kind == Keystroke::Kind::Tab) {
      pieces.push_back({true, {}});
      continue;
    }
    std::u32string text = WithoutControlCharacters(key.text);
    if (text.empty()) continue;
    if (!pieces.empty() && !pieces.back().tab) {
      pieces.back().text += text;
    } else {
      pieces.push_back({false, text});
    }
  }
  return pieces;
}

std::u32string DistinctCharacters(const KeystrokeSequence& keys) {
  return DistinctCharacters(TypingPieces(keys));
}

std::u32string DistinctCharacters(const std::vector<TypingPiece>& pieces) {
  std::u32string seen;
  for (const TypingPiece& piece : pieces) {
    for (char32_t ch : piece.text) {
      if (seen.find(ch) == std::u32string::npos) seen.push_back(ch);
    }
  }
  return seen;
}

std::vector<TypingPiece> TakeTypablePrefix(std::vector<TypingPiece>& pieces,
                                           const std::u32string& held) {
  std::vector<TypingPiece> prefix;
  size_t whole = 0;
  for (; whole < pieces.size(); ++whole) {
    const TypingPiece& piece = pieces[whole];
    size_t stop = piece.text.find_first_of(held);
    if (stop == std::u32string::npos) continue;
    if (stop > 0) prefix.push_back({false, piece.text.substr(0, stop)});
    pieces[whole].text.erase(0, stop);
    break;
  }
  prefix.insert(prefix.begin(), pieces.begin(),
                pieces.begin() + static_cast<std::ptrdiff_t>(whole));
  pieces.erase(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(whole));
  return prefix;
}

}  // namespace vexo::x11
