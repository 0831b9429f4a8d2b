#pragma once

#include <string>
#include <string_view>

// Case mapping of the letters of Windows-1252, by Unicode code point. Every
// other character is left as it is: no locale, no full Unicode folding.
namespace vexo {

char32_t ToLower1252(char32_t ch);
char32_t ToUpper1252(char32_t ch);
std::u32string ToLower1252(std::u32string_view text);

}  // namespace vexo
