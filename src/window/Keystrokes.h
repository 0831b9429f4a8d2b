#pragma once

#include <string>
#include <vector>

namespace vexo {

// One piece of what a chosen row types into the other application: literal
// characters, or the Tab key. Characters are never read as key notation.
struct Keystroke {
  enum class Kind { Text, Tab };
  Kind kind = Kind::Text;
  std::u32string text;  // for Kind::Text

  static Keystroke Text(std::u32string t) { return {Kind::Text, std::move(t)}; }
  static Keystroke Tab() { return {Kind::Tab, {}}; }
  bool operator==(const Keystroke&) const = default;
};

using KeystrokeSequence = std::vector<Keystroke>;

// Sends keystrokes to whichever window is active when they are delivered. The
// call returns at once; delivery may happen later (after our window has lost
// the focus).
class KeystrokeSender {
 public:
  virtual ~KeystrokeSender() = default;
  virtual void Send(const KeystrokeSequence& keys) = 0;
};

}  // namespace vexo
