#pragma once

#include <string>
#include <string_view>

namespace vexo {

// The accent-tolerant pattern of a name query: each typed character, lower-cased,
// becomes one element; a, e, o and u become lists of their accented forms.
std::u32string BuildNamePattern(std::u32string_view text);

// Whole-subject wildcard match: ? any character, * any run, # a digit, [list],
// [!list], ranges a-z inside a list; everything else by code point. Throws
// VexoError for an invalid pattern, whatever the subject.
bool MatchesPattern(std::u32string_view subject, std::u32string_view pattern);

}  // namespace vexo
