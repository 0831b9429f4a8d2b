#include "keystrokes/RowKeystrokes.h"

#include <algorithm>

#include "data/Utf8.h"

namespace vexo {
namespace {

constexpr size_t kPostcodeLength = 4;
constexpr size_t kNameStart = 5;  // 0-based: the 6th character

}  // namespace

bool IsTypable(char32_t ch) {
  if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F)) return false;
  return ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF);
}

std::u32string WithoutControlCharacters(std::u32string_view text) {
  std::u32string kept;
  kept.reserve(text.size());
  std::copy_if(text.begin(), text.end(), std::back_inserter(kept),
               IsTypable);
  return kept;
}

KeystrokeSequence KeystrokesForRow(std::u32string_view row) {
  const std::u32string_view postcode = row.substr(0, std::min(row.size(), kPostcodeLength));
  const std::u32string_view name =
      row.size() > kNameStart ? row.substr(kNameStart) : std::u32string_view{};
  KeystrokeSequence keys;
  // Empty pieces are left out: a row without a name sends the postcode and the Tab only.
  if (auto text = WithoutControlCharacters(postcode); !text.empty())
    keys.push_back(Keystroke::Text(std::move(text)));
  keys.push_back(Keystroke::Tab());
  if (auto text = WithoutControlCharacters(name); !text.empty())
    keys.push_back(Keystroke::Text(std::move(text)));
  return keys;
}

std::string ClipboardText(const KeystrokeSequence& keys) {
  std::string text;
  for (const Keystroke& key : keys) {
    text += key.kind == Keystroke::Kind::Tab ? std::string("\t")
                                             : ToUtf8(WithoutControlCharacters(key.text));
  }
  return text;
}

}  // namespace vexo
