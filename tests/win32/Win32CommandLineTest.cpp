// Vexo.exe's command line: the arguments it takes, and Vexo.exe itself
// answering --help and --version in a message box without making its window or
// looking for its data file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Win32TestSupport.h"
#include "support/TempDir.h"
#include "data/File.h"
#include "data/Win32Text.h"
#include "win32/Win32CommandLine.h"

#ifndef VEXO_TEST_VERSION
#error "VEXO_TEST_VERSION must name the project's version"
#endif

namespace vexo::test {
namespace {

// The C runtime splits the command line (quoting, a quoted program path with
// spaces); only the arguments after the program name reach the decision.
TEST(Win32CommandLineTest, OnlyTheArgumentsAfterTheProgramNameAreTaken) {
  wchar_t program[] = L"C:\\Vexo --help\\Vexo.exe";
  wchar_t version[] = L"--version";
  wchar_t accented[] = L"Liège";
  wchar_t* argv[] = {program, version, accented};
  EXPECT_EQ(ArgumentsAfterProgramName(3, argv), (std::vector<std::string>{"--version", "Liège"}));
  EXPECT_TRUE(ArgumentsAfterProgramName(1, argv).empty());
}

TEST(Win32CommandLineTest, TheAnswersAreDutchAndCarryTheVersion) {
  EXPECT_EQ(VersionText(), L"Vexo " VEXO_TEST_VERSION);
  const std::wstring help = HelpText();
  for (const wchar_t* part : {L"-h, --help", L"--version", L"Vexo.lst", L"postnummer", L"Insert",
                              L"van vier cijfers"})  // one paragraph: the box wraps it
    EXPECT_NE(help.find(part), std::wstring::npos) << NarrowToUtf8(part);
}

// --- Vexo.exe answering ---------------------------------------------------------

std::filesystem::path ThisProgramsFolder() {
  return std::filesystem::path(WidenUtf8(RunningExecutablePath())).parent_path();
}

struct FoundWindow {
  DWORD process;
  const wchar_t* className;
  HWND found;
};

// A top-level window of `process` of this class, shown or hidden.
HWND WindowOf(DWORD process, const wchar_t* className) {
  FoundWindow search{process, className, nullptr};
  EnumWindows(
      [](HWND hwnd, LPARAM data) -> BOOL {
        auto* wanted = reinterpret_cast<FoundWindow*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        wchar_t name[64] = {};
        GetClassNameW(hwnd, name, 64);
        if (owner != wanted->process || std::wstring(name) != wanted->className) return TRUE;
        wanted->found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring TextOf(HWND hwnd) {
  std::wstring text(static_cast<size_t>(std::max(GetWindowTextLengthW(hwnd), 0)) + 1, L'\0');
  text.resize(static_cast<size_t>(std::max(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size())), 0)));
  return text;
}

// Vexo.exe in a folder of its own, without Vexo.lst (opening the data file
// would show "'Vexo.lst' not found" instead), whose name has a space and an
// option in it: the quoted program path is no argument.
class VexoExeTest : public ::testing::Test {
 protected:
  VexoExeTest() {
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(ThisProgramsFolder() / "Vexo.exe", exe);
  }
  TempDir dir;
  std::filesystem::path folder = dir.Path() / "Vexo --help map";
  std::filesystem::path exe = folder / "Vexo.exe";
};

TEST_F(VexoExeTest, HelpAndVersionAnswerInAMessageBoxAndEndWithoutTheWindow) {
  struct Case {
    const wchar_t* arguments;
    std::wstring expected;
  };
  const Case cases[] = {
      {L"--version", L"Vexo " VEXO_TEST_VERSION},
      {L"--help", HelpText()},
      {L"ignored -h", HelpText()},
      {L"\"--help\"", HelpText()},  // quotes are the C runtime's to take off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(NarrowToUtf8(c.arguments));
    std::wstring commandLine = L"\"" + exe.wstring() + L"\" " + c.arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               folder.wstring().c_str(), &startup, &process));
    HWND box = nullptr;
    const bool shown = PumpUntil(
        [&] {
          box = WindowOf(process.dwProcessId, L"#32770");
          return box != nullptr && IsWindowVisible(box);
        },
        std::chrono::milliseconds(20000));
    EXPECT_TRUE(shown) << "no message box";
    if (shown) {
      EXPECT_EQ(TextOf(GetDlgItem(box, 0xFFFF)), c.expected);  // the message's static text
      EXPECT_EQ(TextOf(box), L"Vexo");
      EXPECT_EQ(WindowOf(process.dwProcessId, L"VexoForm1"), nullptr) << "the window was made";
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    const bool ended = WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0;
    EXPECT_TRUE(ended) << "Vexo.exe is still running";
    DWORD status = 1;
    if (ended) {
      GetExitCodeProcess(process.hProcess, &status);
      EXPECT_EQ(status, 0U);
    } else {
      TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

}  // namespace
}  // namespace vexo::test
