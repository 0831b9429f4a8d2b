#include "keystrokes/GiveUpLine.h"

#include <vector>

#include "data/Utf8.h"
#include "text/Catalogue.h"

namespace vexo {
namespace {

// "9000", Tab en "Gen": the pieces as the user would recognise them.
std::string DescribeTyped(const KeystrokeSequence& row, TypedSoFar typed) {
  std::vector<std::string> parts;
  for (size_t i = 0; i < row.size() && i <= typed.pieces; ++i) {
    const Keystroke& piece = row[i];
    const size_t count = i < typed.pieces ? std::u32string::npos : typed.partOfNext;
    if (count == 0) break;
    if (piece.IsTab()) {
      parts.emplace_back("Tab");
    } else {
      parts.push_back('"' + ToUtf8(std::u32string_view(piece.Characters()).substr(0, count)) + '"');
    }
  }
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? text::Text(text::Key::TypedAnd) : ", ";
    text += parts[i];
  }
  return text;
}

}  // namespace

std::string GiveUpLine(const std::string& why, const KeystrokeSequence& row, TypedSoFar typed,
                       size_t rowsOnClipboard) {
  const std::string typedText = DescribeTyped(row, typed);
  std::string line = typedText.empty()
                         ? text::Format(text::Key::NothingTyped, {why})
                         : text::Format(text::Key::TypingStoppedAfter, {typedText, why});
  if (rowsOnClipboard > 1)
    line += text::Text(text::Key::RowsOnClipboard);
  else if (typedText.empty())
    line += text::Text(text::Key::RowOnClipboard);
  else
    line += text::Text(text::Key::WholeRowOnClipboard);
  return line;
}

}  // namespace vexo
