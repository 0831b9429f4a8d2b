// Where the next row goes, on the desktops that say which window is active.
#include <gtest/gtest.h>

#include <vector>

#include "keystrokes/PreviousWindow.h"

namespace vexo {
namespace {

TEST(PreviousWindowTest, TheRowGoesToTheWindowTheUserLeftForOurs) {
  // What the desktop says, in order: a window number that another application
  // activated, or 0 when ours was activated.
  struct Case {
    const char* what;
    std::vector<DeliveryTarget> activations;
    DeliveryTarget target;
  };
  const Case cases[] = {
      {"nothing active yet", {}, 0},
      {"only ours", {0}, 0},
      {"started from A", {1, 0}, 1},
      {"started from A, used B, back to ours", {1, 0, 2, 0}, 2},
      {"A, ours, then B, and ours again untold: where the user last came from", {1, 0, 2}, 1},
      {"ours never told active: the last other window", {1, 2}, 2},
      {"several windows between two visits", {1, 0, 2, 3, 4, 0}, 4},
  };
  for (const Case& c : cases) {
    PreviousWindow previous;
    for (DeliveryTarget window : c.activations) {
      if (window == 0)
        previous.NoteOurWindowActive();
      else
        previous.NoteOtherActive(window);
    }
    EXPECT_EQ(previous.Target(), c.target) << c.what;
  }
}

}  // namespace
}  // namespace vexo
