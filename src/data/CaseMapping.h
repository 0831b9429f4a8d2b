#pragma once

#include <string>
#include <string_view>

// Case mapping of the letters of Windows-1252, by Unicode code point. Every
// other character is left as it is: no locale, no full Unicode folding. This
// is the one table of letter pairs: searching lower-cases with it, and typing
// gives a missing letter a key shared with its other case.
namespace vexo {

char32_t ToLower1252(char32_t ch);
char32_t ToUpper1252(char32_t ch);
std::u32string ToLower1252(std::u32string_view text);

// The other case of a Windows-1252 letter (é for É, É for é); 0 for a
// character without one.
char32_t CasePartner1252(char32_t ch);
bool IsCapital1252(char32_t ch);

}  // namespace vexo
