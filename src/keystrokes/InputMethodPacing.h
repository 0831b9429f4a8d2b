#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>

// Typing exactly where the desktop runs an input method (ibus, which every
// GNOME starts; fcitx). An input method takes each key on a round trip of
// its own and hands it on later, and two things do not wait for it:
//  - GNOME on Wayland tells the application about Shift, AltGr and Ctrl the
//    moment they change, and reads the keys the input method hands on later
//    with whatever is held then: a modifier pressed or released too soon
//    after a key changes that key ("GeNt", "1341" as "134&" on AZERTY, Ctrl+V
//    typed as "v"). A modifier therefore changes only once the keys before it
//    have had their time, which grows with the keys still pending.
//  - Qt's ibus module hands a key on at once when the input method's answer
//    is already in, ahead of an earlier key whose answer it has not handled
//    yet ("1431", "Ceoux-rMousty"). Keys therefore go one at a time, a gap
//    apart, so that each one's answer is handled before the next comes.
// Nothing tells a program when the input method is done. Measured on GNOME
// 43 and X11 with ibus 1.5.27 (docs: keystrokes.md): a modifier 20 ms after
// the keys lost 23 rows of 100, 30 ms one, 40 ms plus 4 ms a key none of 200;
// Qt reordered 2 rows of 90 typed without a gap, none of 180 with 6 to 12 ms.
// A machine so busy that the desktop is slow to answer is slow to hand keys
// on too: the wait grows with the slowest answer the desktop gave for the
// pending keys (the portal's answer passes through gnome-shell, as the input
// method's keys do), which 72 ms alone did not cover beside a build.
namespace vexo {

struct InputMethodPacing {
  std::chrono::milliseconds base{40};
  std::chrono::milliseconds perKey{4};
  int perSlowestAnswer = 4;  // times the slowest answer for a pending key
  std::chrono::milliseconds keyGap{10};
  // A piece that would take longer to type, paced, is pasted instead where
  // the desktop can paste (the RemoteDesktop portal): a long name with many
  // capitals would otherwise take well over a second.
  std::chrono::milliseconds longestTyping{500};
};

// How long after the last of `keysPending` keys a modifier waits, the
// slowest answer the desktop gave for one of them being `slowestAnswer`:
// nothing without an input method or without pending keys.
std::chrono::milliseconds SettleTime(bool inputMethod, size_t keysPending,
                                     std::chrono::milliseconds slowestAnswer = {},
                                     const InputMethodPacing& pacing = {});

// The keys sent since a modifier last changed, and when the last of them
// went: what a backend keeps to pace its keys.
class KeysInInputMethod {
 public:
  using Clock = std::chrono::steady_clock;

  // `count` keys went, the last of them at `when` (once the desktop took it,
  // which took it `answer`).
  void NoteKeys(size_t count, Clock::time_point when,
                std::chrono::milliseconds answer = std::chrono::milliseconds{0}) {
    pending_ += count;
    last_ = when;
    slowestAnswer_ = std::max(slowestAnswer_, answer);
  }
  // A modifier changed, after the keys before it had their time.
  void NoteSettled() {
    pending_ = 0;
    slowestAnswer_ = std::chrono::milliseconds{0};
  }

  // When a modifier may change.
  Clock::time_point SettledAt(bool inputMethod, const InputMethodPacing& pacing = {}) const {
    if (pending_ == 0) return Clock::time_point{};
    return last_ + SettleTime(inputMethod, pending_, slowestAnswer_, pacing);
  }
  // When the next key may go.
  Clock::time_point NextKeyAt(bool inputMethod, const InputMethodPacing& pacing = {}) const {
    if (!inputMethod || last_ == Clock::time_point{}) return Clock::time_point{};
    return last_ + pacing.keyGap;
  }

 private:
  size_t pending_ = 0;
  Clock::time_point last_{};
  std::chrono::milliseconds slowestAnswer_{0};
};

}  // namespace vexo
