#include "window/RowKeystrokes.h"

#include <algorithm>

namespace vexo {
namespace {

constexpr size_t kPostcodeLength = 4;
constexpr size_t kNameStart = 5;  // 0-based: the 6th character

bool IsControlCharacter(char32_t ch) {
  return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F);
}

}  // namespace

std::u32string WithoutControlCharacters(std::u32string_view text) {
  std::u32string kept;
  kept.reserve(text.size());
  std::copy_if(text.begin(), text.end(), std::back_inserter(kept),
               [](char32_t ch) { return !IsControlCharacter(ch); });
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

}  // namespace vexo
