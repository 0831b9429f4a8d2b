#pragma once

#include <optional>
#include <string_view>

namespace vexo::fuzz {

// A second, independent reading of the wildcard grammar, for checking
// MatchesPattern: the pattern becomes a token list and the subject runs through
// it as a set of live states. Nothing for an invalid pattern.
std::optional<bool> ReferenceMatch(std::u32string_view subject, std::u32string_view pattern);

}  // namespace vexo::fuzz
