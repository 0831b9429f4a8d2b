// Vexo.exe's command line: which request a command line makes, and Vexo.exe
// itself answering --help and --version in a message box without making its
// window or looking for its data file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Win32TestSupport.h"
#include "support/TempDir.h"
#include "data/File.h"
#include "data/Win32Text.h"
#include "win32/Win32CommandLine.h"
#include "win32/Win32WindowOps.h"

#ifndef VEXO_TEST_VERSION
#error "VEXO_TEST_VERSION must name the project's version"
#endif

namespace vexo::test {
namespace {

TEST(Win32CommandLineTest, TheFirstOptionAfterTheProgramNameDecides) {
  struct Case {
    const wchar_t* commandLine;
    StartRequest expected;
  };
  const Case cases[] = {
      {L"", StartRequest::Window},
      {L"Vexo.exe", StartRequest::Window},
      {L"Vexo.exe -h", StartRequest::Help},
      {L"Vexo.exe --help", StartRequest::Help},
      {L"Vexo.exe --version", StartRequest::Version},
      {L"\"C:\\Program Files\\Vexo\\Vexo.exe\"", StartRequest::Window},
      {L"\"C:\\Program Files\\Vexo\\Vexo.exe\" --help", StartRequest::Help},
      {L"\"C:\\Program Files\\Vexo\\Vexo.exe\"\t --version  ", StartRequest::Version},
      // The program name is no argument, whatever its folder is called.
      {L"\"C:\\Vexo --help\\Vexo.exe\"", StartRequest::Window},
      {L"\"C:\\Vexo --help\\Vexo.exe\" --version", StartRequest::Version},
      {L"C:\\--version\\Vexo.exe", StartRequest::Window},
      // Other arguments are ignored, before an option too.
      {L"Vexo.exe extra --version", StartRequest::Version},
      {L"Vexo.exe --help --version", StartRequest::Help},
      {L"Vexo.exe --version -h", StartRequest::Version},
      {L"Vexo.exe --versions -H --Help /? -help", StartRequest::Window},
      // Quoting as the C runtime reads it.
      {L"Vexo.exe \"--help\"", StartRequest::Help},
      {L"Vexo.exe \"-\"h", StartRequest::Help},
      {L"Vexo.exe \"a --help\"", StartRequest::Window},
      {L"Vexo.exe \\\"--help", StartRequest::Window},             // \" is a literal quote
      {L"Vexo.exe \\\\\"--help\"", StartRequest::Window},         // \\ then a quoted part
      {L"Vexo.exe \"x\"\" --help\" --version", StartRequest::Version},  // "" inside quotes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(NarrowToUtf8(c.commandLine));
    EXPECT_EQ(RequestFromCommandLine(c.commandLine), c.expected);
  }
  EXPECT_EQ(RequestFromCommandLine(nullptr), StartRequest::Window);
}

TEST(Win32CommandLineTest, TheAnswersAreDutchAndCarryTheVersion) {
  EXPECT_EQ(VersionText(), L"Vexo " VEXO_TEST_VERSION);
  const std::wstring help = HelpText();
  for (const wchar_t* part : {L"-h, --help", L"--version", L"Vexo.lst", L"postnummer", L"Insert"})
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

// Vexo.exe in a folder of its own, with a space in its name and without
// Vexo.lst: opening the data file would show "'Vexo.lst' not found" instead.
class VexoExeTest : public ::testing::Test {
 protected:
  VexoExeTest() {
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(ThisProgramsFolder() / "Vexo.exe", exe);
  }
  TempDir dir;
  std::filesystem::path folder = dir.Path() / "Vexo map";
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
