#include "data/ListFileReader.h"
#include "search/NumberFormat.h"
#include "win32/Win32CommandLine.h"
#include "win32/Win32Delivery.h"
#include "win32/Win32SingleInstance.h"
#include "win32/Win32WindowOps.h"
#include "window/Form1.h"
#include "window/StartRequest.h"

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
  vexo::Win32WindowOps window(instance);
  // Before the window is shown: its first activation learns where rows go.
  window.SetKeystrokeSender(vexo::MakeWin32Delivery(window, instance));
  vexo::Form1 form(window, vexo::ListFileReader::DataFilePath(),
                   vexo::NumberFormatFromEnvironment());
  if (!form.Form_Initialize()) return 1;  // the message has been shown

  window.Show(showCommand);
  singleInstance.Listen([&window] { return window.BringBack(); });
  return vexo::Win32WindowOps::RunMessageLoop();
}
