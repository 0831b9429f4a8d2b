// How the X11 backend cuts a piece of text into the steps that type it.
#include <gtest/gtest.h>

#include <string>

#include "data/Utf8.h"
#include "x11/TypingText.h"

namespace vexo::x11 {
namespace {

TEST(TypingTextTest, TheKeymapIsPlannedForEachCharacterOnce) {
  EXPECT_EQ(DistinctCharacters(U"Sint-Pieters-Leeuw"), U"Sint-PersLuw");
  EXPECT_EQ(DistinctCharacters(U"Liège"), U"Liège");
  EXPECT_EQ(DistinctCharacters(U""), U"");
}

TEST(TypingTextTest, ABatchStopsAtItsLimitAndBeforeTheFirstCharacterWithoutAKey) {
  struct Case {
    std::u32string rest;
    std::u32string keyless;
    size_t limit;
    size_t batch;
  };
  const Case cases[] = {
      {U"Liège", U"", 8, 5},
      {U"Sint-Pieters-Leeuw", U"", 8, 8},
      {U"Liège", U"è", 8, 2},
      {U"ège", U"è", 8, 0},
      {U"Liège", U"L", 8, 0},
      {U"", U"", 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.rest) + " without keys for " + ToUtf8(c.keyless));
    EXPECT_EQ(NextTypingBatch(c.rest, c.keyless, c.limit), c.batch);
  }
}

}  // namespace
}  // namespace vexo::x11
