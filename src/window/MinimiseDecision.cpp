#include "window/MinimiseDecision.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace vexo {

namespace {

// Window managers that have no minimised state and leave a window on the
// screen when asked to minimise it, by the name they give themselves; each
// checked on the version Debian 12 ships (i3 4.22 on X11, sway 1.7).
constexpr std::string_view kNeverMinimise[] = {"i3", "sway"};

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

MinimiseWay DecideMinimise(const DesktopMinimise& desktop, bool seenIgnored) {
  if (seenIgnored) return MinimiseWay::HideAtOnce;
  for (std::string_view name : kNeverMinimise) {
    if (SameName(desktop.windowManager, name)) return MinimiseWay::HideAtOnce;
  }
  // A window manager that says it minimises is not second-guessed: on a loaded
  // machine it may take longer than the grace, and the window would be hidden
  // (losing its taskbar entry) for the rest of the run.
  if (desktop.listsMinimise) return MinimiseWay::Minimise;
  // Silence proves nothing: a window manager that lists no actions (twm,
  // Xwayland's of a compositor) may minimise all the same.
  return MinimiseWay::MinimiseAndSee;
}

}  // namespace vexo
