#include <QApplication>

#include "CommandLine.h"
#include "data/ListFileReader.h"
#include "main/DesktopKeystrokes.h"
#include "qt/QtWindowOps.h"
#include "qt/SingleInstance.h"
#include "search/NumberFormat.h"
#include "window/Form1.h"

// Starts the toolkit with the lookup window; everything else is the window's.
int main(int argc, char* argv[]) {
  if (const auto answered = vexo::AnswerCommandLine(argc, argv)) return *answered;
  vexo::PrepareDesktopKeystrokes();  // before the toolkit starts its threads
  vexo::ExitInDutchWithoutDisplay();
  QApplication app(argc, argv);
  vexo::EndDisplayCheck();
  // Wayland compositors match the window to its menu entry and icon by this id.
  QGuiApplication::setDesktopFileName(QStringLiteral(VEXO_APP_ID));

  // A second start brings the running window back and ends, windowless.
  vexo::SingleInstance instance;
  if (instance.HandOverToRunningCopy()) return 0;
  instance.Listen();

  vexo::QtWindowOps window;
  window.SetKeystrokeSender(vexo::MakeDesktopKeystrokeSender(&window));
  vexo::Form1 form(window, vexo::ListFileReader::DataFilePath(),
                   vexo::NumberFormatFromEnvironment());
  if (!form.Form_Initialize()) return 1;  // the message has been shown

  QObject::connect(&instance, &vexo::SingleInstance::WindowWanted, &window,
                   &vexo::QtWindowOps::BringBack);
  window.show();
  return QApplication::exec();
}
