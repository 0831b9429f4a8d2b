#include "win32/Win32CommandLine.h"

#include "VexoVersion.h"

namespace vexo {
namespace {

bool IsBlank(wchar_t c) {
  return c == L' ' || c == L'\t';
}

// The program name ends at the closing quote, or at the first blank when it
// is not quoted; no backslash escapes there (a path ends in a backslash).
const wchar_t* AfterProgramName(const wchar_t* at) {
  if (*at == L'"') {
    ++at;
    while (*at != L'\0' && *at != L'"') ++at;
    if (*at == L'"') ++at;
  } else {
    while (*at != L'\0' && !IsBlank(*at)) ++at;
  }
  return at;
}

// One argument from `at` on, by the rules of the C runtime: 2n backslashes
// before a quote are n backslashes and the quote opens or closes a quoted
// part, 2n+1 are n and a literal quote; "" inside quotes is a literal quote.
std::wstring NextArgument(const wchar_t*& at) {
  std::wstring argument;
  bool quoted = false;
  while (*at != L'\0' && (quoted || !IsBlank(*at))) {
    size_t backslashes = 0;
    while (*at == L'\\') {
      ++backslashes;
      ++at;
    }
    if (*at == L'"') {
      argument.append(backslashes / 2, L'\\');
      if (backslashes % 2 == 1) {
        argument += L'"';
      } else if (quoted && at[1] == L'"') {
        argument += L'"';
        ++at;
      } else {
        quoted = !quoted;
      }
      ++at;
      continue;
    }
    argument.append(backslashes, L'\\');
    if (*at == L'\0') break;
    argument += *at;
    ++at;
  }
  return argument;
}

}  // namespace

StartRequest RequestFromCommandLine(const wchar_t* commandLine) {
  if (commandLine == nullptr) return StartRequest::Window;
  const wchar_t* at = AfterProgramName(commandLine);
  while (true) {
    while (IsBlank(*at)) ++at;
    if (*at == L'\0') return StartRequest::Window;
    const std::wstring argument = NextArgument(at);
    if (argument == L"-h" || argument == L"--help") return StartRequest::Help;
    if (argument == L"--version") return StartRequest::Version;
  }
}

std::wstring HelpText() {
  return L"Gebruik: Vexo.exe [-h|--help] [--version]\n"
         L"\n"
         L"Vexo zoekt Belgische postnummers en gemeenten. Typ een postnummer van vier "
         L"cijfers of het begin van een gemeente; de lijst toont wat overeenkomt. "
         L"Insert of dubbelklikken (linkerknop) typt het postnummer, een Tab en de "
         L"gemeente in het programma dat u daarvoor gebruikte. Esc wist de invoer, "
         L"twee keer Esc minimaliseert het venster.\n"
         L"\n"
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
