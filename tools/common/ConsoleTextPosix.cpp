#include "ConsoleText.h"

#include <unistd.h>

namespace vexo::tools {

// The terminal and the arguments already speak the locale's encoding, which
// the tools expect to be UTF-8.
std::vector<std::string> PrepareConsole(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

bool InputIsTerminal() {
  return ::isatty(STDIN_FILENO) != 0;
}

}  // namespace vexo::tools
