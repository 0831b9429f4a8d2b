#include "ConsoleText.h"

#include <unistd.h>

#include <clocale>

namespace vexo::tools {

// The terminal and the arguments already speak the locale's encoding, which
// the tools expect to be UTF-8. The system's own error texts (a missing file,
// a refused permission) come in the user's language where the system has it.
std::vector<std::string> PrepareConsole(int argc, char** argv) {
  std::setlocale(LC_MESSAGES, "");
  return std::vector<std::string>(argv, argv + argc);
}

bool InputIsTerminal() {
  return ::isatty(STDIN_FILENO) != 0;
}

bool OutputIsTerminal() {
  return ::isatty(STDOUT_FILENO) != 0;
}

}  // namespace vexo::tools
