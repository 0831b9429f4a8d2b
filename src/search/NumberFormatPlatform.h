#pragma once

#include <string>

// What the number parser needs of the C library, one implementation per
// platform (NumberFormatPosix.cpp, NumberFormatWin32.cpp), picked by the build.
// NumberFormatFromEnvironment, declared in NumberFormat.h, lives there too.
namespace vexo {

// Parses plain ASCII "[-]digits[.digits][e[-]digits]" whatever the process
// locale; a value beyond the range of a double gives +-infinity.
double ParseAsciiNumber(const std::string& canonical);

}  // namespace vexo
