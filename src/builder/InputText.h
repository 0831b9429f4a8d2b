#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace vexo::builder {

enum class InputEncoding { Utf8, Windows1252 };

// The characters of a text input, decoded one at a time as they are read, so
// that the text is never held a second time. Text that is valid UTF-8 is read
// as UTF-8 (a leading byte order mark is skipped); anything else as
// Windows-1252, the code page of older exports. Copies read on from where the
// original stands, independently.
class InputText {
 public:
  // `bytes` must outlive the text.
  explicit InputText(std::string_view bytes);

  InputEncoding Encoding() const { return encoding_; }
  bool AtEnd() const { return at_ >= bytes_.size(); }
  // The character at the reading position; not at the end.
  char32_t Peek() const { return current_; }
  // The character after that one, if there is one.
  std::optional<char32_t> PeekNext() const;
  // On to the next character; not at the end.
  void Advance();

 private:
  // The character at byte `at` (before the end), and in `width` its bytes.
  char32_t Decode(size_t at, size_t& width) const;
  void Load();

  std::string_view bytes_;
  InputEncoding encoding_;
  size_t at_ = 0;
  size_t width_ = 0;  // of the current character
  char32_t current_ = 0;
};

}  // namespace vexo::builder
