#include "keystrokes/RowKeystrokes.h"

#include <algorithm>

#include "data/Utf8.h"

namespace vexo {
namespace {

constexpr size_t kPostcodeLength = 4;
constexpr size_t kNameStart = 5;  // 0-based: the 6th character

}  // namespace

KeystrokeSequence KeystrokesForRow(std::u32string_view row) {
  const std::u32string_view postcode = row.substr(0, std::min(row.size(), kPostcodeLength));
  const std::u32string_view name =
      row.size() > kNameStart ? row.substr(kNameStart) : std::u32string_view{};
  KeystrokeSequence keys;
  // Empty pieces are left out: a row without a name sends the postcode and the Tab only.
  if (auto piece = Keystroke::Text(postcode); piece.Length() > 0) keys.push_back(std::move(piece));
  keys.push_back(Keystroke::Tab());
  if (auto piece = Keystroke::Text(name); piece.Length() > 0) keys.push_back(std::move(piece));
  return keys;
}

std::string ClipboardText(const KeystrokeSequence& keys) {
  std::string text;
  for (const Keystroke& key : keys) {
    text += key.IsTab() ? std::string("\t") : ToUtf8(key.Characters());
  }
  return text;
}

}  // namespace vexo
