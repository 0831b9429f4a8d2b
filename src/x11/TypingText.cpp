#include "x11/TypingText.h"

#include "data/Utf8.h"

namespace vexo::x11 {

bool IsTypable(char32_t ch) {
  if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return false;
  return ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF);
}

namespace {

std::u32string Printable(const std::u32string& text) {
  std::u32string kept;
  for (char32_t ch : text) {
    if (IsTypable(ch)) kept.push_back(ch);
  }
  return kept;
}

}  // namespace

std::vector<TypingPiece> TypingPieces(const KeystrokeSequence& keys) {
  std::vector<TypingPiece> pieces;
  for (const Keystroke& key : keys) {
    if (key.kind == Keystroke::Kind::Tab) {
      pieces.push_back({true, {}});
      continue;
    }
    std::u32string text = Printable(key.text);
    if (text.empty()) continue;
    if (!pieces.empty() && !pieces.back().tab) {
      pieces.back().utf8 += ToUtf8(text);
    } else {
      pieces.push_back({false, ToUtf8(text)});
    }
  }
  return pieces;
}

std::u32string DistinctCharacters(const KeystrokeSequence& keys) {
  std::u32string seen;
  for (const Keystroke& key : keys) {
    for (char32_t ch : Printable(key.text)) {
      if (seen.find(ch) == std::u32string::npos) seen.push_back(ch);
    }
  }
  return seen;
}

std::string ClipboardText(const KeystrokeSequence& keys) {
  std::string text;
  for (const Keystroke& key : keys) {
    text += key.kind == Keystroke::Kind::Tab ? std::string("\t") : ToUtf8(Printable(key.text));
  }
  return text;
}

}  // namespace vexo::x11
