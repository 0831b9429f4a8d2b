#include "data/ListFileReader.h"
#include "search/NumberFormat.h"
#include "win32/Win32CommandLine.h"
#include "win32/Win32KeystrokeSender.h"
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
  // The sender starts first: the window active before ours is where rows go.
  auto sender = std::make_unique<vexo::Win32KeystrokeSender>(instance);
  vexo::Win32WindowOps window(instance);
  window.SetKeystrokeSender(std::move(sender));
  vexo::Form1 form(window, vexo::ListFileReader::DataFilePath(),
                   vexo::NumberFormatFromEnvironment());
  if (!form.Form_Initialize()) return 1;  // the message has been shown

  window.Show(showCommand);
  return vexo::Win32WindowOps::RunMessageLoop();
}
