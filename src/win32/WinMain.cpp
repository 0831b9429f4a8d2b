#include "data/DataFilePlaces.h"
#include "data/Win32Text.h"
#include "search/NumberFormat.h"
#include "text/Catalogue.h"
#include "win32/Win32CommandLine.h"
#include "win32/Win32Delivery.h"
#include "win32/Win32Language.h"
#include "win32/Win32SingleInstance.h"
#include "win32/Win32WindowOps.h"
#include "window/Form1.h"
#include "window/Form1Design.h"
#include "window/StartRequest.h"

namespace {

// The files given to load (dragged onto the program's icon, or an "Open
// with"), as absolute paths: a running copy that takes them has its own
// working folder.
std::vector<std::string> AbsolutePaths(const std::vector<std::string>& files) {
  std::vector<std::string> paths;
  for (const std::string& file : files) {
    const std::wstring wide = vexo::WidenUtf8(file);
    const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (wide.empty() || length == 0) continue;
    std::wstring full(length, L'\0');
    const DWORD copied = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    if (copied == 0 || copied >= length) continue;
    paths.push_back(vexo::NarrowToUtf8(full.data(), copied));
  }
  return paths;
}

}  // namespace

// Starts the lookup window; everything else is the window's.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  // Before any text is made.
  vexo::text::UseLanguage(vexo::DisplayLanguage());
  const std::vector<std::string> arguments = vexo::ArgumentsAfterProgramName(__argc, __wargv);
  const std::wstring caption = vexo::ToWide(vexo::design::kProgramName);
  // Help and version are answered before anything else is made or opened; a
  // GUI program has no console to write them to.
  switch (vexo::RequestFromArguments(arguments)) {
    case vexo::StartRequest::Help:
      MessageBoxW(nullptr, vexo::HelpText().c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
      return 0;
    case vexo::StartRequest::Version:
      MessageBoxW(nullptr, vexo::VersionText().c_str(), caption.c_str(),
                  MB_OK | MB_ICONINFORMATION);
      return 0;
    case vexo::StartRequest::Window:
      break;
  }
  // A second start brings the running window back, hands it the files to
  // load, and ends, windowless; one that gets no answer says so and ends.
  const std::vector<std::string> files = AbsolutePaths(vexo::FilesFromArguments(arguments));
  vexo::Win32SingleInstance singleInstance;
  switch (const vexo::HandOverOutcome outcome = singleInstance.HandOverToRunningCopy(files)) {
    case vexo::HandOverOutcome::NoneRuns:
      break;
    case vexo::HandOverOutcome::HandedOver:
      return 0;
    case vexo::HandOverOutcome::NoAnswer:
    case vexo::HandOverOutcome::TooManyFiles:
      MessageBoxW(nullptr, vexo::WidenUtf8(vexo::HandOverMessage(outcome, !files.empty())).c_str(),
                  caption.c_str(), MB_OK | MB_ICONWARNING);
      return 1;
  }
  vexo::Win32WindowOps window(instance);
  // Before the window is shown: its first activation learns where rows go.
  window.SetKeystrokeSender(vexo::MakeWin32Delivery(window, instance));
  vexo::Form1 form(window, vexo::FindDataFilePlaces(), vexo::NumberFormatFromEnvironment());
  if (!form.Form_Initialize()) return 1;  // the message has been shown

  window.Show(showCommand);
  singleInstance.Listen([&window] { return window.BringBack(); },
                        [&form](const std::vector<std::string>& wanted) { form.LoadLists(wanted); });
  form.LoadLists(files);
  return vexo::Win32WindowOps::RunMessageLoop();
}
