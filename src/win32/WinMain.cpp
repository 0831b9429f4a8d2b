#include "data/ListFileReader.h"
#include "search/NumberFormat.h"
#include "win32/Win32CommandLine.h"
#include "win32/Win32KeystrokeSender.h"
#include "win32/Win32SingleInstance.h"
#include "win32/Win32WindowOps.h"
#include "window/Form1.h"
#include "window/StartRequest.h"

namespace {

// The data file beside the executable, split by hand: std::filesystem would
// bring the C++ locale machinery to start-up for one parent_path().
std::string DataFilePath() {
  const std::string executable = vexo::ListFileReader::ExecutablePath();
  const size_t slash = executable.find_last_of("\\/");
  if (slash == std::string::npos) return vexo::ListFileReader::DataFilePath();
  return vexo::ListFileReader::DataFilePathFor(std::string_view(executable).substr(0, slash + 1),
                                               std::string_view(executable).substr(slash + 1));
}

}  // namespace

// Starts the lookup window; everything else is the window's.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  // Help and version are answered before anything else is made or opened; a
  // GUI program has no console to write them to.
  switch (vexo::RequestFromArguments(vexo::ArgumentsAfterProgramName(__argc, __wargv))) {
    case vexo::StartRequest::Help:
      MessageBoxW(nullptr, vexo::HelpText().c_str(), L"Vexo", MB_OK | MB_ICONINFORMATION);
      return 0;
    case vexo::StartRequest::Version:
      MessageBoxW(nullptr, vexo::VersionText().c_str(), L"Vexo", MB_OK | MB_ICONINFORMATION);
      return 0;
    case vexo::StartRequest::Window:
      break;
  }
  // A second start brings the running window back and ends, windowless.
  vexo::Win32SingleInstance singleInstance;
  if (singleInstance.HandOverToRunningCopy()) return 0;
  // The sender starts first: the window active before ours is where rows go.
  auto sender = std::make_unique<vexo::Win32KeystrokeSender>(instance);
  vexo::Win32WindowOps window(instance);
  window.SetKeystrokeSender(std::move(sender));
  vexo::Form1 form(window, DataFilePath(),
                   vexo::NumberFormatFromEnvironment());
  if (!form.Form_Initialize()) return 1;  // the message has been shown

  window.Show(showCommand);
  singleInstance.Listen([&window] { return window.BringBack(); });
  return vexo::Win32WindowOps::RunMessageLoop();
}
