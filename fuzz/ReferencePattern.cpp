#include "ReferencePattern.h"

namespace vexo::fuzz {

bool ReferencePattern::Token::Takes(char32_t c) const {
  switch (kind) {
    case Kind::Any:
      return true;
    case Kind::Digit:
      return c >= U'0' && c <= U'9';
    case Kind::Literal:
      return c == ch;
    case Kind::Set: {
      bool listed = false;
      for (const auto& [low, high] : ranges) listed = listed || (low <= c && c <= high);
      return listed != negated;
    }
    case Kind::Star:
      return false;
  }
  return false;
}

// A bracket list runs from "[" (and an optional "!") to the first "]". Inside
// it, x-y is a range wherever a character stands on both sides of the "-".
std::optional<ReferencePattern> ReferencePattern::Parse(std::u32string_view pattern) {
  ReferencePattern parsed;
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
      parsed.tokens_.push_back(token);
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
    parsed.tokens_.push_back(std::move(token));
    i = close + 1;
  }
  return parsed;
}

bool ReferencePattern::Matches(std::u32string_view subject) const {
  const size_t accept = tokens_.size();
  // live[k]: the first k tokens can match the characters read so far. A star
  // may also match nothing, so whatever stands before it reaches past it.
  auto closeOverStars = [&](std::vector<char>& live) {
    for (size_t k = 0; k < accept; ++k)
      if (live[k] && tokens_[k].kind == Token::Kind::Star) live[k + 1] = 1;
  };
  std::vector<char> live(accept + 1, 0);
  std::vector<char> next(accept + 1, 0);
  live[0] = 1;
  closeOverStars(live);
  for (char32_t c : subject) {
    next.assign(accept + 1, 0);
    bool any = false;
    for (size_t k = 0; k < accept; ++k) {
      if (!live[k]) continue;
      if (tokens_[k].kind == Token::Kind::Star) {
        next[k] = 1;
        any = true;
      } else if (tokens_[k].Takes(c)) {
        next[k + 1] = 1;
        any = true;
      }
    }
    if (!any) return false;
    closeOverStars(next);
    live.swap(next);
  }
  return live[accept] != 0;
}

std::optional<bool> ReferenceMatch(std::u32string_view subject, std::u32string_view pattern) {
  const auto parsed = ReferencePattern::Parse(pattern);
  if (!parsed) return std::nullopt;
  return parsed->Matches(subject);
}

}  // namespace vexo::fuzz
