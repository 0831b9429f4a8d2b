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
  return L"Gebruik: Vexo.exe [-h|--help] [--version]\n"
         L"\n" +
         description +
         L"\n\n"
         L"Opties:\n"
         L"  -h, --help:  deze hulp tonen en stoppen\n"
         L"  --version:  de versie tonen en stoppen\n"
         L"\n"
         L"Vexo leest Vexo.lst naast het programma. Zoeken in een opdrachtprompt: "
         L"vexo-query.exe. De volledige lijst van bpost installeren: "
         L"vexo-mklst.exe --install (zie README.md).";
}

std::wstring VersionText() {
  return L"Vexo " VEXO_VERSION_STRING;
}

}  // namespace vexo
