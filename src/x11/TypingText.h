#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How a piece of text is cut into the steps that type it; no display needed.
namespace vexo::x11 {

// The characters of a text, each once, in order of appearance.
std::u32string DistinctCharacters(std::u32string_view text);

// How many characters of `rest` the next step types: at most `limit`,
// stopping before the first of `keyless` (characters that have no key yet).
size_t NextTypingBatch(std::u32string_view rest, std::u32string_view keyless, size_t limit);

}  // namespace vexo::x11
