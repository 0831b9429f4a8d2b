#pragma once

#include <string>
#include <vector>

// Text in and out of the command-line tools as UTF-8 on every platform. On
// Windows the arguments come from the wide command line, and a console gets
// its text through WriteConsoleW (a pipe or file still gets UTF-8 bytes).
namespace vexo::tools {

// Call first thing in main: sets up std::cout/std::cerr and returns the
// arguments (program name first) in UTF-8.
std::vector<std::string> PrepareConsole(int argc, char** argv);

// True when standard input is an interactive terminal or console.
bool InputIsTerminal();

// True when standard output is a terminal or console (not a pipe or a file).
bool OutputIsTerminal();

}  // namespace vexo::tools
