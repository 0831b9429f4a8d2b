// How long a key that must not overtake the keys an input method still holds
// waits for them: nothing without an input method, more the more it holds.
#include <gtest/gtest.h>

#include "keystrokes/InputMethodPacing.h"

namespace vexo {
namespace {

using namespace std::chrono_literals;

TEST(InputMethodPacing, TheWaitGrowsWithTheKeysTheInputMethodHolds) {
  struct Case {
    bool inputMethod;
    size_t pending;
    std::chrono::milliseconds slowestAnswer, settle;
  };
  const Case cases[] = {
      {false, 0, 0ms, 0ms}, {false, 9, 20ms, 0ms},  // no input method: today's speed
      {true, 0, 5ms, 0ms},                          // nothing to wait for
      {true, 1, 0ms, 44ms},  {true, 4, 0ms, 56ms},  {true, 48, 0ms, 232ms},
      {true, 4, 2ms, 64ms},  {true, 4, 20ms, 136ms},  // a desktop slow to answer
  };
  for (const Case& c : cases)
    EXPECT_EQ(SettleTime(c.inputMethod, c.pending, c.slowestAnswer), c.settle)
        << "input method " << c.inputMethod << ", " << c.pending << " keys, answers up to "
        << c.slowestAnswer.count() << " ms";
}

TEST(InputMethodPacing, ModifiersWaitForThePendingKeysAndKeysForAGap) {
  using Clock = KeysInInputMethod::Clock;
  const Clock::time_point t0 = Clock::now();
  KeysInInputMethod keys;
  EXPECT_EQ(keys.SettledAt(true), Clock::time_point{}) << "nothing sent: at once";
  EXPECT_EQ(keys.NextKeyAt(true), Clock::time_point{}) << "nothing sent: at once";
  keys.NoteKeys(4, t0, 3ms);
  keys.NoteKeys(1, t0 + 10ms, 1ms);
  EXPECT_EQ(keys.SettledAt(true), t0 + 10ms + 60ms + 12ms)
      << "five keys pending, timed from the last, the slowest answer four times";
  EXPECT_EQ(keys.NextKeyAt(true), t0 + 10ms + 10ms) << "a gap after the last key";
  EXPECT_LE(keys.SettledAt(false), t0 + 10ms) << "without an input method nothing waits";
  EXPECT_EQ(keys.NextKeyAt(false), Clock::time_point{});
  keys.NoteSettled();
  EXPECT_EQ(keys.SettledAt(true), Clock::time_point{}) << "the modifier changed";
  EXPECT_EQ(keys.NextKeyAt(true), t0 + 10ms + 10ms) << "the gap still counts";
}

}  // namespace
}  // namespace vexo
