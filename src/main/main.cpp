#include <QApplication>

#include "data/ListFileReader.h"
#include "qt/DesktopKeystrokes.h"
#include "qt/QtWindowOps.h"
#include "search/NumberFormat.h"
#include "window/Form1.h"

// Starts the toolkit with the lookup window; everything else is the window's.
int main(int argc, char* argv[]) {
  vexo::PrepareDesktopKeystrokes();  // before the toolkit starts its threads
  QApplication app(argc, argv);

  vexo::QtWindowOps window;
  window.SetKeystrokeSender(vexo::MakeDesktopKeystrokeSender(&window));
  vexo::Form1 form(window, vexo::ListFileReader::DataFilePath(),
                   vexo::NumberFormatFromEnvironment());
  if (!form.Form_Initialize()) return 1;  // the message has been shown

  window.show();
  return QApplication::exec();
}
