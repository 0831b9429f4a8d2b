#include "ReferencePattern.h"

#include <utility>
#include <vector>

namespace vexo::fuzz {
namespace {

struct Token {
  enum class Kind { Star, Any, Digit, Literal, Set } kind = Kind::Literal;
  char32_t ch = 0;
  bool negated = false;
  std::vector<std::pair<char32_t, char32_t>> ranges;

  bool Takes(char32_t c) const {
    switch (kind) {
      case Kind::Any: return true;
      case Kind::Digit: return c >= U'0' && c <= U'9';
      case Kind::Literal: return c == ch;
      case Kind::Set: {
        bool listed = false;
        for (const auto& [low, high] : ranges) listed = listed || (low <= c && c <= high);
        return listed != negated;
      }
      case Kind::Star: return false;
    }
    return false;
  }
};

// A bracket list runs from "[" (and an optional "!") to the first "]". Inside
// it, x-y is a range wherever a character stands on both sides of the "-".
std::optional<std::vector<Token>> Tokenize(std::u32string_view pattern) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < pattern.size()) {
    Token token;
    const char32_t c = pattern[i];
    if (c != U'[') {
      token.kind = c == U'*'   ? Token::Kind::Star
                   : c == U'?' ? Token::Kind::Any
                   : c == U'#' ? Token::Kind::Digit
                               : Token::Kind::Literal;
      token.ch = c;
      tokens.push_back(token);
      ++i;
      continue;
    }
    size_t bodyStart = i + 1;
    token.kind = Token::Kind::Set;
    if (bodyStart < pattern.size() && pattern[bodyStart] == U'!') {
      token.negated = true;
      ++bodyStart;
    }
    const size_t close = pattern.find(U']', bodyStart);
    if (close == std::u32string_view::npos) return std::nullopt;
    const std::u32string_view body = pattern.substr(bodyStart, close - bodyStart);
    for (size_t j = 0; j < body.size();) {
      if (j + 2 < body.size() && body[j + 1] == U'-') {
        if (body[j + 2] < body[j]) return std::nullopt;
        token.ranges.emplace_back(body[j], body[j + 2]);
        j += 3;
      } else {
        token.ranges.emplace_back(body[j], body[j]);
        ++j;
      }
    }
    tokens.push_back(std::move(token));
    i = close + 1;
  }
  return tokens;
}

}  // namespace

std::optional<bool> ReferenceMatch(std::u32string_view subject, std::u32string_view pattern) {
  const auto tokens = Tokenize(pattern);
  if (!tokens) return std::nullopt;
  const size_t accept = tokens->size();

  // live[k]: the first k tokens can match the characters read so far. A star
  // may also match nothing, so whatever stands before it reaches past it.
  auto closeOverStars = [&](std::vector<char>& live) {
    for (size_t k = 0; k < accept; ++k)
      if (live[k] && (*tokens)[k].kind == Token::Kind::Star) live[k + 1] = 1;
  };
  std::vector<char> live(accept + 1, 0);
  live[0] = 1;
  closeOverStars(live);
  for (char32_t c : subject) {
    std::vector<char> next(accept + 1, 0);
    bool any = false;
    for (size_t k = 0; k < accept; ++k) {
      if (!live[k]) continue;
      const Token& token = (*tokens)[k];
      if (token.kind == Token::Kind::Star) {
        next[k] = 1;
        any = true;
      } else if (token.Takes(c)) {
        next[k + 1] = 1;
        any = true;
      }
    }
    if (!any) return false;
    closeOverStars(next);
    live = std::move(next);
  }
  return live[accept] != 0;
}

}  // namespace vexo::fuzz
