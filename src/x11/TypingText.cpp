#include "x11/TypingText.h"

#include "keystrokes/RowKeystrokes.h"

namespace vexo::x11 {

std::u32string DistinctCharacters(std::u32string_view text) {
  std::u32string seen;
  for (char32_t ch : text) {
    if (IsTypable(ch) && seen.find(ch) == std::u32string::npos) seen.push_back(ch);
  }
  return seen;
}

TypingBatch NextTypingBatch(std::u32string_view rest, std::u32string_view keyless, size_t limit) {
  TypingBatch batch;
  while (batch.skipped < rest.size() && !IsTypable(rest[batch.skipped])) ++batch.skipped;
  for (size_t at = batch.skipped; at < rest.size() && batch.length < limit; ++at) {
    const char32_t ch = rest[at];
    if (!IsTypable(ch) || keyless.find(ch) != std::u32string_view::npos) break;
    ++batch.length;
  }
  return batch;
}

}  // namespace vexo::x11
