#pragma once

#include <string>
#include <string_view>

// Text that came from a file or an argument (a name in a list, a CSV field, a
// file name, a typed entry) is shown to the user, never obeyed by the
// terminal: an escape sequence in a name must not move the cursor, retitle the
// window or rewrite the screen.
namespace vexo::tools {

// `utf8` with every control character written as a visible escape:
//   U+0000-U+001F and U+007F (NUL, TAB, LF, CR, ESC, BEL...)  ->  \x00 ... \x1f, \x7f
//   U+0080-U+009F (C1 controls: CSI U+009B, ...)             ->  \u0080 ... \u009f
//   a byte that is not part of valid UTF-8                   ->  \x80 ... \xff
// Lower-case hexadecimal; everything else, backslashes included, stays as it is.
std::string VisibleControls(std::string_view utf8);

// One message line for the user: the text with its control characters made
// visible, then "\n". Every message of the tools goes through here, on stderr
// and on stdout alike, terminal or not.
std::string MessageLine(std::string_view text);

}  // namespace vexo::tools
