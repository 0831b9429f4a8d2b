#include "x11/TypingText.h"

namespace vexo::x11 {

std::u32string DistinctCharacters(std::u32string_view text) {
  std::u32string seen;
  for (char32_t ch : text) {
    if (seen.find(ch) == std::u32string::npos) seen.push_back(ch);
  }
  return seen;
}

size_t NextTypingBatch(std::u32string_view rest, std::u32string_view keyless, size_t limit) {
  size_t length = 0;
  while (length < rest.size() && length < limit &&
         keyless.find(rest[length]) == std::u32string_view::npos)
    ++length;
  return length;
}

}  // namespace vexo::x11
