#include "keystrokes/Keystrokes.h"

#include <algorithm>
#include <iterator>

namespace vexo {

bool IsTypable(char32_t ch) {
  if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F)) return false;
  return ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF);
}

Keystroke Keystroke::Text(std::u32string_view text) {
  std::u32string kept;
  kept.reserve(text.size());
  std::copy_if(text.begin(), text.end(), std::back_inserter(kept), IsTypable);
  return Keystroke(false, std::move(kept));
}

}  // namespace vexo
