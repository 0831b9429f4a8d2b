#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexo {

// True for the characters that are typed into another application; false for
// control characters (below U+0020, U+007F and the C1 range U+0080 to U+009F),
// which a data file may hold but which must never reach it as keys, and for
// values that are no character at all (surrogates, beyond U+10FFFF).
bool IsTypable(char32_t ch);

// One piece of what a chosen row types into the other application: literal
// characters, or the Tab key. Characters are never read as key notation, and
// a piece holds typable characters only, so whatever types, pastes or
// describes it takes its characters as they are.
class Keystroke {
 public:
  // The typable characters of `text`; the others are dropped.
  static Keystroke Text(std::u32string_view text);
  static Keystroke Tab() { return Keystroke(true, {}); }

  bool IsTab() const { return tab_; }
  // The characters of a text piece; none for the Tab.
  const std::u32string& Characters() const { return characters_; }
  // How many keystrokes the piece takes: one a character, one for the Tab.
  size_t Length() const { return tab_ ? 1 : characters_.size(); }

  bool operator==(const Keystroke&) const = default;

 private:
  Keystroke(bool tab, std::u32string characters)
      : tab_(tab), characters_(std::move(characters)) {}

  bool tab_ = false;
  std::u32string characters_;
};

using KeystrokeSequence = std::vector<Keystroke>;

// Where the window hands a chosen row: the one delivery (KeystrokeDelivery,
// over the desktop's backend), or a recording sender in tests.
class KeystrokeSender {
 public:
  virtual ~KeystrokeSender() = default;

  // Whether rows can be typed into another application here. The clipboard
  // cannot: it only hands the row over for pasting.
  virtual bool CanType() const = 0;

  // Our window has just become active, or is about to be brought back (Vexo
  // started again): the application that is or was active before it is where
  // the next row goes.
  virtual void NoteOurWindowActivated() = 0;

  // Sends a row. Returns at once; delivery may happen later, once our window
  // has lost the focus. A row that cannot be typed is never dropped silently:
  // the delivery says why.
  virtual void Send(const KeystrokeSequence& keys) = 0;
};

}  // namespace vexo
