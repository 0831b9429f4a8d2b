#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "CommandLine.h"
#include "data/DataFilePlaces.h"
#include "main/DesktopKeystrokes.h"
#include "main/DesktopMinimise.h"
#include "qt/QtText.h"
#include "qt/QtWindowOps.h"
#include "qt/SingleInstance.h"
#include "search/NumberFormat.h"
#include "window/Form1.h"
#include "window/Form1Design.h"
#include "window/StartRequest.h"

namespace {

// The files given to load, as absolute paths: a running copy that takes them
// works in another folder.
QStringList FilesToLoad() {
  std::vector<std::string> arguments;
  for (const QString& argument : QCoreApplication::arguments().mid(1))
    arguments.push_back(QFile::encodeName(argument).toStdString());
  QStringList files;
  for (const std::string& file : vexo::FilesFromArguments(arguments))
    files.append(QDir::current().absoluteFilePath(QFile::decodeName(QByteArray::fromStdString(file))));
  return files;
}

std::vector<std::string> Paths(const QStringList& files) {
  std::vector<std::string> paths;
  for (const QString& file : files) paths.push_back(QFile::encodeName(file).toStdString());
  return paths;
}

}  // namespace

// Starts the toolkit with the lookup window; everything else is the window's.
int main(int argc, char* argv[]) {
  vexo::ChooseLanguage();
  if (const auto answered = vexo::AnswerCommandLine(argc, argv)) return *answered;
  vexo::PrepareDesktopKeystrokes();  // before the toolkit starts its threads
  vexo::ExitInDutchWithoutDisplay();
  QApplication app(argc, argv);
  vexo::EndDisplayCheck();
  vexo::SpeakUsersLanguage();
  // Wayland compositors match the window to its menu entry and icon by this id.
  QGuiApplication::setDesktopFileName(QStringLiteral(VEXO_APP_ID));

  // A second start brings the running window back, hands it the files to
  // load, and ends, windowless; one that gets no answer says so and ends.
  const QStringList files = FilesToLoad();
  vexo::SingleInstance instance;
  switch (const vexo::HandOverOutcome outcome = instance.HandOverToRunningCopy(files)) {
    case vexo::HandOverOutcome::NoneRuns:
      break;
    case vexo::HandOverOutcome::HandedOver:
      return 0;
    case vexo::HandOverOutcome::NoAnswer:
    case vexo::HandOverOutcome::TooManyFiles: {
      const QString text = QString::fromStdString(vexo::HandOverMessage(outcome, !files.isEmpty()));
      std::fprintf(stderr, "vexo: %s\n", text.toLocal8Bit().constData());
      QMessageBox::warning(nullptr, vexo::ToQString(vexo::design::kProgramName), text);
      return 1;
    }
  }
  instance.Listen();

  vexo::QtWindowOps window;
  window.SetDesktopMinimise(vexo::ReadDesktopMinimise());
  window.SetKeystrokeSender(vexo::MakeDesktopKeystrokeSender(&window));
  vexo::Form1 form(window, vexo::FindDataFilePlaces(), vexo::NumberFormatFromEnvironment());
  if (!form.Form_Initialize()) return 1;  // the message has been shown

  QObject::connect(&instance, &vexo::SingleInstance::WindowWanted, &window,
                   &vexo::QtWindowOps::BringBack);
  QObject::connect(&instance, &vexo::SingleInstance::FilesWanted, &window,
                   [&form](const QStringList& wanted) { form.LoadLists(Paths(wanted)); });
  window.show();
  // Once the window is on the screen, so that what the load says has a place.
  if (!files.isEmpty()) QTimer::singleShot(0, &window, [&form, files] { form.LoadLists(Paths(files)); });
  return QApplication::exec();
}
