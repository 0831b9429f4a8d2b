#include "search/NamePattern.h"

#include <string_view>

#include "data/VexoError.h"
#include "data/CaseMapping.h"
#include "search/CompiledPattern.h"

namespace vexo {

namespace {

// The list that a typed vowel becomes, so that its accented forms match too;
// empty for every other character, which stands for itself.
std::u32string_view AccentList(char32_t lower) {
  switch (lower) {
    case U'a':
      return U"[a\u00E0\u00E2]";
    case U'e':
      return U"[e\u00E9\u00E8\u00EB\u00EA]";
    case U'o':
      return U"[o\u00F6\u00F4]";
    case U'u':
      return U"[u\u00FC\u00FB]";
    default:
      return {};
  }
}

}  // namespace

std::u32string BuildNamePattern(std::u32string_view text) {
  std::u32string pattern;
  pattern.reserve(text.size());
  for (char32_t typed : text) {
    const char32_t lower = ToLower1252(typed);
    const std::u32string_view list = AccentList(lower);
    if (list.empty()) {
      pattern.push_back(lower);
    } else {
      pattern += list;
    }
  }
  return pattern;
}

bool MatchesPattern(std::u32string_view subject, std::u32string_view pattern) {
  return CompiledPattern(pattern).Matches(subject);
}

CompiledPattern::CompiledPattern(std::u32string_view pattern) {
  size_t i = 0;
  const size_t n = pattern.size();
  while (i < n) {
    const char32_t ch = pattern[i++];
    Element element;
    switch (ch) {
      case U'?':
        element.kind = Kind::AnyOne;
        break;
      case U'*':
        element.kind = Kind::AnyRun;
        break;
      case U'#':
        element.kind = Kind::Digit;
        break;
      case U'[':
        i = ParseList(pattern, i, element);
        break;
      default:
        element.kind = Kind::Literal;
        element.literal = ch;
        break;
    }
    // Neighbouring stars mean what one star means.
    if (element.kind == Kind::AnyRun && !elements_.empty() && elements_.back().kind == Kind::AnyRun)
      continue;
    elements_.push_back(std::move(element));
  }
}

// Reads a list from just after its "[" and returns the index after its "]".
// "!" negates only as the first character; "[" inside is literal; "-" joins
// the characters on either side into a range, and is literal where it has no
// character on one side (first or last).
size_t CompiledPattern::ParseList(std::u32string_view pattern, size_t i, Element& element) {
  const size_t n = pattern.size();
  element.kind = Kind::List;
  if (i < n && pattern[i] == U'!') {
    element.negated = true;
    ++i;
  }
  while (i < n && pattern[i] != U']') {
    const char32_t low = pattern[i++];
    char32_t high = low;
    if (i + 1 < n && pattern[i] == U'-' && pattern[i + 1] != U']') {
      high = pattern[i + 1];
      i += 2;
      if (high < low) throw VexoError(ErrorCause::InvalidPattern, "invalid pattern: a range ends before it starts");
    }
    element.ranges.push_back({low, high});
  }
  if (i >= n) throw VexoError(ErrorCause::InvalidPattern, "invalid pattern: \"[\" without \"]\"");
  return i + 1;
}

bool CompiledPattern::Element::Matches(char32_t ch) const {
  switch (kind) {
    case Kind::Literal:
      return ch == literal;
    case Kind::AnyOne:
      return true;
    case Kind::Digit:
      return ch >= U'0' && ch <= U'9';
    case Kind::List: {
      bool inList = false;
      for (const Range& range : ranges) {
        if (ch >= range.low && ch <= range.high) {
          inList = true;
          break;
        }
      }
      return inList != negated;
    }
    case Kind::AnyRun:
      break;
  }
  return false;
}

// Every element but "*" takes exactly one character, so on a mismatch it is
// enough to let the most recent "*" take one more character and retry from
// there: earlier stars never need to give back. At worst O(subject x pattern).
bool CompiledPattern::Matches(std::u32string_view subject) const {
  const size_t m = elements_.size();
  size_t s = 0, e = 0;
  size_t starElement = m;  // none yet
  size_t starSubject = 0;
  while (s < subject.size()) {
    if (e < m && elements_[e].kind == Kind::AnyRun) {
      starElement = e++;
      starSubject = s;
    } else if (e < m && elements_[e].Matches(subject[s])) {
      ++e;
      ++s;
    } else if (starElement != m) {
      e = starElement + 1;
      s = ++starSubject;
    } else {
      return false;
    }
  }
  while (e < m && elements_[e].kind == Kind::AnyRun) ++e;
  return e == m;
}

}  // namespace vexo
