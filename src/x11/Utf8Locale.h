#pragma once

// The character type locale of the process, as far as libxdo needs it.
namespace vexo::x11 {

// True when a locale name (as in LC_ALL=...) gives a UTF-8 character type.
bool IsUtf8Locale(const char* name);

// Makes the environment's LC_CTYPE a UTF-8 one (C.UTF-8 when it is not), and
// applies it to the process. The other categories keep their values: a
// non-UTF-8 LC_ALL is spread over them before it is removed.
void EnsureUtf8Ctype();

}  // namespace vexo::x11
