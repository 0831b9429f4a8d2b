#include <gtest/gtest.h>

#include <string>

#include "data/Utf8.h"
#include "data/VexoError.h"
#include "search/NamePattern.h"

namespace vexo {
namespace {

TEST(BuildNamePattern, LowersAndWidensTheFourVowels) {
  const std::pair<std::u32string, std::u32string> cases[] = {
      {U"ANT", U"[a\u00E0\u00E2]nt"},
      {U"Bru", U"br[u\u00FC\u00FB]"},
      {U"Oe", U"[o\u00F6\u00F4][e\u00E9\u00E8\u00EB\u00EA]"},
      {U"iyc", U"iyc"},                    // no lists for i, y, c
      {U"\u00C9\u00E9", U"\u00E9\u00E9"},  // typed accents stand for themselves
      {U"B*r?#[x]!", U"b*r?#[x]!"},        // wildcards typed pass through
      {U"S\u0141", U"s\u0141"},            // outside Windows-1252: kept as typed
      {U"", U""},
  };
  for (const auto& [text, pattern] : cases)
    EXPECT_EQ(BuildNamePattern(text), pattern) << ToUtf8(text);
}

struct MatchCase {
  std::u32string subject;
  std::u32string pattern;
  bool matches;
};

TEST(MatchesPattern, WholeSubjectAgainstWholePattern) {
  const MatchCase cases[] = {
      {U"abc", U"abc", true},
      {U"abcd", U"abc", false},
      {U"ab", U"abc", false},
      {U"", U"", true},
      {U"a", U"", false},
      {U"abc", U"a?c", true},
      {U"ac", U"a?c", false},
      {U"a5", U"a#", true},
      {U"ax", U"a#", false},
      {U"", U"*", true},
      {U"abc", U"*", true},
      {U"abc", U"a*", true},
      {U"abc", U"*c", true},
      {U"abc", U"a*b*c", true},
      {U"abcbc", U"a*bc", true},
      {U"abcbd", U"a*bc", false},
      {U"ab", U"a**b", true},
      {U"axxbyyc", U"a*b*c", true},
      {U"axxbyy", U"a*b*c", false},
      // lists, negated lists, ranges
      {U"b", U"[abc]", true},
      {U"d", U"[abc]", false},
      {U"d", U"[!abc]", true},
      {U"a", U"[!abc]", false},
      {U"m", U"[a-z]", true},
      {U"M", U"[a-z]", false},
      {U"\u00E9", U"[\u00E0-\u00FF]", true},
      {U"-", U"[-a]", true},  // "-" first is literal
      {U"-", U"[a-]", true},  // "-" last is literal
      {U"b", U"[a-]", false},
      {U"-", U"[!-a]", false},
      {U"[", U"[[]", true},   // "[" inside a list is literal
      {U"!", U"[a!]", true},  // "!" not first in a list is literal
      {U"!", U"!", true},
      {U"]", U"]", true},  // "]" outside a list is literal
      {U"a]", U"[a]]", true},
      {U"a", U"[]", false},  // an empty list matches nothing
      {U"", U"[]", false},
      {U"x", U"[!]", true},  // its negation any one character
      {U"", U"[!]", false},
      {U"5", U"[0-9a-f]", true},
      {U"q", U"[0-9a-f]", false},
      {U"x-", U"[a-c-e]?", false},
      {U"-", U"[a-c-e]", true},
      // no folding at all: both sides come lower-cased
      {U"A", U"a", false},
      {U"\u00E9", U"e", false},
      {U"\u00E9cau", U"[e\u00E9\u00E8\u00EB\u00EA]c[a\u00E0\u00E2][u\u00FC\u00FB]", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesPattern(c.subject, c.pattern), c.matches)
        << ToUtf8(c.subject) << " ~ " << ToUtf8(c.pattern);
}

TEST(MatchesPattern, InvalidPatternFailsWhateverTheSubject) {
  for (const std::u32string pattern :
       {U"[", U"ab[", U"a[bc", U"[!", U"[a-", U"[z-a]", U"x*[b-a]", U"[a-z", U"abc[x"}) {
    for (const std::u32string subject : {U"", U"a", U"xyz", U"abcdef"})
      EXPECT_THROW(MatchesPattern(subject, pattern), VexoError) << ToUtf8(pattern);
  }
}

TEST(MatchesPattern, ManyStarsStayPolynomial) {
  // A naive backtracking matcher needs on the order of 200^40 steps here.
  std::u32string pattern;
  for (int i = 0; i < 40; ++i) pattern += U"*a";
  pattern += U"*b";
  const std::u32string subject(200, U'a');
  EXPECT_FALSE(MatchesPattern(subject, pattern));
  EXPECT_TRUE(MatchesPattern(subject + U'b', pattern));
}

}  // namespace
}  // namespace vexo
