#pragma once

#include <optional>
#include <string>
#include <string_view>

// The order of names in the data file: letters compare by their plain lower-case
// form (é as e, Æ as ae, ß as ss), so case and accents do not change the order;
// every other character compares by its code point, so spaces, hyphens and
// apostrophes sort before letters.
namespace vexo::builder {

// The plain lower-case letters of a Windows-1252 letter ("e" for É, "ae" for
// Æ); any other character stands for itself.
std::u32string PlainLetters(char32_t ch);

std::u32string CollationKey(std::u32string_view name);

// How two names in Windows-1252 compare by their collation keys (less than 0,
// 0, greater than 0), without making either key.
int CompareCollation(std::string_view a, std::string_view b);

// The capital A to Z under which a character files: its plain letter; nothing
// for a character that is no letter.
std::optional<char32_t> SectionLetter(char32_t ch);

}  // namespace vexo::builder
