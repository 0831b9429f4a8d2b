#pragma once

#include <string>

namespace vexo {

// What Vexo.exe is asked to do by its command line.
enum class StartRequest { Window, Help, Version };

// Reads the arguments after the program name of a whole command line as
// GetCommandLineW gives it (the program name may be quoted and contain
// spaces): the first -h, --help or --version decides; every other argument is
// ignored, as it always was. Quoting follows the Windows rules, so "--help"
// in quotes is the option, and an option inside a quoted argument is not.
StartRequest RequestFromCommandLine(const wchar_t* commandLine);

// What the message box says for Help and Version (Dutch).
std::wstring HelpText();
std::wstring VersionText();

}  // namespace vexo
