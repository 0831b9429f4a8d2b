#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace vexo::fuzz {

// A second, independent reading of the wildcard grammar, for checking
// MatchesPattern: the pattern becomes a token list and the subject runs through
// it as a set of live states.
class ReferencePattern {
 public:
  // Nothing for an invalid pattern.
  static std::optional<ReferencePattern> Parse(std::u32string_view pattern);
  bool Matches(std::u32string_view subject) const;

 private:
  struct Token {
    enum class Kind { Star, Any, Digit, Literal, Set } kind = Kind::Literal;
    char32_t ch = 0;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;
    bool Takes(char32_t c) const;
  };
  std::vector<Token> tokens_;
};

// Parse and match in one: nothing for an invalid pattern.
std::optional<bool> ReferenceMatch(std::u32string_view subject, std::u32string_view pattern);

}  // namespace vexo::fuzz
