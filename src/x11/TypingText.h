#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How a piece of text is cut into the steps that type it; no display needed.
namespace vexo::x11 {

// The typable characters of a text, each once, in order of appearance.
std::u32string DistinctCharacters(std::u32string_view text);

// The next step of typing `rest`: first skip `skipped` characters that are
// never typed (control characters: a damaged record must never press Return
// or Escape in the user's application), then type `length` characters, at
// most `limit`, stopping before the next untypable character and before the
// first of `keyless` (characters that have no key yet).
struct TypingBatch {
  size_t skipped = 0;
  size_t length = 0;
  bool operator==(const TypingBatch&) const = default;
};
TypingBatch NextTypingBatch(std::u32string_view rest, std::u32string_view keyless, size_t limit);

}  // namespace vexo::x11
