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

// How a desktop types a chosen row into the application used before: one
// backend per desktop (X11, Windows, Wayland...), the clipboard where none can
// type, and a recording one in tests.
class KeystrokeSender {
 public:
  virtual ~KeystrokeSender() = default;

  // Whether this backend can type into another application here. The
  // clipboard cannot: it only hands the row over for pasting.
  virtual bool CanType() const = 0;

  // Our window has just become active, or is about to be brought back (Vexo
  // started again): notes the application that is or was active before it,
  // where the next row goes. Backends that follow the active application by
  // themselves only catch up here.
  virtual void RememberPreviousApplication() = 0;

  // Sends a row. Returns at once; delivery may happen later, once our window
  // has lost the focus. A row that cannot be typed is never dropped silently:
  // the backend says why.
  virtual void Send(const KeystrokeSequence& keys) = 0;
};

}  // namespace vexo
