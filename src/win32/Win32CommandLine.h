#pragma once

#include <string>
#include <vector>

namespace vexo {

// The arguments after the program name as the C runtime split the command line
// (its quoting rules; the program name may be quoted and hold spaces), in UTF-8
// for RequestFromArguments.
std::vector<std::string> ArgumentsAfterProgramName(int argc, wchar_t** argv);

// What the message box says for Help and Version (Dutch).
std::wstring HelpText();
std::wstring VersionText();

}  // namespace vexo
