#include "win32/Win32CommandLine.h"

#include <algorithm>

#include "VexoVersion.h"
#include "data/Win32Text.h"
#include "window/StartRequest.h"

namespace vexo {

std::vector<std::string> ArgumentsAfterProgramName(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(NarrowToUtf8(argv[i]));
  return arguments;
}

std::wstring HelpText() {
  // A message box wraps a paragraph itself; the terminal's line ends would
  // break it a second time.
  std::wstring description = WidenUtf8(kProgramDescription);
  std::replace(description.begin(), description.end(), L'\n', L' ');
  return L"Gebruik: Vexo.exe [-h|--help] [--version] [BESTANDEN...]\n"
         L"\n" +
         description +
         L"\n\n"
         L"Opties:\n"
         L"  -h, --help:  deze hulp tonen en stoppen\n"
         L"  --version:  de versie tonen en stoppen\n"
         L"\n"
         L"Vexo leest uw eigen lijst (%LOCALAPPDATA%\\Vexo\\Vexo.lst) als u er een geladen "
         L"hebt, anders Vexo.lst naast het programma. De lijst laden: Ctrl+O, het "
         L"venstermenu (Alt+Spatie), of sleep de bestanden van bpost op het venster of op "
         L"Vexo.exe. Zoeken in een opdrachtprompt: vexo-query.exe.";
}

std::wstring VersionText() {
  return L"Vexo " VEXO_VERSION_STRING;
}

}  // namespace vexo
