// How the window steps aside for a row: minimise, hide at once, or minimise
// and see, from what the desktop says and what the run has seen.
#include <gtest/gtest.h>

#include "window/MinimiseDecision.h"

namespace vexo {
namespace {

constexpr auto kMinimise = MinimiseWay::Minimise;
constexpr auto kHide = MinimiseWay::HideAtOnce;
constexpr auto kSee = MinimiseWay::MinimiseAndSee;

TEST(DecideMinimise, FromWhatTheDesktopSaysAndWhatTheRunHasSeen) {
  struct Case {
    const char* windowManager;
    bool listsMinimise;
    bool seenIgnored;
    MinimiseWay way;
  };
  const Case cases[] = {
      // Window managers without a minimised state, as they name themselves:
      // hidden from the first row on, whatever else is said.
      {"i3", false, false, kHide},
      {"sway", false, false, kHide},
      {"I3", false, false, kHide},
      {"i3", true, false, kHide},
      // One that lists minimising is trusted, and nothing is checked after.
      {"Openbox", true, false, kMinimise},
      {"", true, false, kMinimise},
      // Only whole, known names count; any other name says nothing.
      {"i3wm", false, false, kSee},
      {"swaybg", false, false, kSee},
      {"wlroots wm", false, false, kSee},
      {"Openbox", false, false, kSee},
      // Nothing known: minimise and see whether it went.
      {"", false, false, kSee},
      {"labwc", false, false, kSee},
      // A minimise left on the screen once in this run: hidden from then on,
      // even where the window manager claims otherwise.
      {"", false, true, kHide},
      {"Openbox", true, true, kHide},
      {"i3", false, true, kHide},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecideMinimise({c.windowManager, c.listsMinimise}, c.seenIgnored), c.way)
        << "window manager '" << c.windowManager << "', lists minimise " << c.listsMinimise
        << ", seen ignored " << c.seenIgnored;
  }
}

}  // namespace
}  // namespace vexo
