#include "CommandLine.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "text/Catalogue.h"
#include "text/Language.h"
#include "window/StartRequest.h"

#ifndef VEXO_VERSION
#error "VEXO_VERSION must name the program's version"
#endif

namespace vexo {
namespace {

constexpr int kExitNoDisplay = 2;

constexpr char kUsage[] = "Gebruik: vexo [-h|--help] [--version] [BESTANDEN...]\n\n";
constexpr char kHelpRest[] =
    "\nVexo opnieuw starten haalt het lopende venster terug (met BESTANDEN laadt het\n"
    "lopende venster die).\n"
    "\n"
    "Opties:\n"
    "  -h, --help   deze hulp tonen en stoppen\n"
    "  --version    de versie tonen en stoppen\n"
    "\n"
    "Vexo leest uw eigen lijst ($XDG_DATA_HOME/vexo/Vexo.lst, standaard in\n"
    "~/.local/share/vexo) als u er een geladen hebt, anders Vexo.lst naast het\n"
    "programma. Zoeken in een terminal: vexo-query. De lijst voor alle gebruikers\n"
    "installeren: vexo-mklst --install (zie vexo-mklst(1)).\n";

constexpr char kNoDisplay[] =
    "vexo: geen grafisch scherm gevonden (DISPLAY of WAYLAND_DISPLAY); "
    "zoek in een terminal met vexo-query\n";

QtMessageHandler previousHandler = nullptr;

struct HeldMessage {
  QtMsgType type;
  std::string category;
  QString text;
};
std::vector<HeldMessage> heldMessages;

// The platform plugin's complaints before it gives up are part of the same
// failure: they are held back, and only the Dutch line is said if it comes to
// that. When the toolkit does start, they are passed on as they came.
void DisplayCheckHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::fputs(kNoDisplay, stderr);
    std::fflush(stderr);
    std::_Exit(kExitNoDisplay);
  }
  heldMessages.push_back({type, context.category != nullptr ? context.category : "", text});
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, char* argv[]) {
  switch (RequestFromArguments(std::vector<std::string>(argv + std::min(argc, 1), argv + argc))) {
    case StartRequest::Help:
      std::fputs(kUsage, stdout);
      std::fputs(kProgramDescription, stdout);
      std::fputs(kHelpRest, stdout);
      return 0;
    case StartRequest::Version:
      std::puts("vexo " VEXO_VERSION);
      return 0;
    case StartRequest::Window:
      break;
  }
  return std::nullopt;
}

void ChooseLanguage() {
  text::UseLanguage(text::LanguageFromLocale(text::LocaleVariablesOfThisProcess()));
}

void SpeakUsersLanguage() {
  QLocale::Language language = QLocale::Dutch;
  switch (text::LanguageInUse()) {
    case text::Language::French:
      language = QLocale::French;
      break;
    case text::Language::German:
      language = QLocale::German;
      break;
    case text::Language::Dutch:
      break;
  }
  static QTranslator translator;
  if (translator.load(QLocale(language, QLocale::Belgium), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&translator);
}

void ExitInDutchWithoutDisplay() {
  previousHandler = qInstallMessageHandler(DisplayCheckHandler);
}

void EndDisplayCheck() {
  qInstallMessageHandler(previousHandler);
  for (const HeldMessage& held : heldMessages) {
    const QMessageLogContext context(nullptr, 0, nullptr, held.category.c_str());
    if (previousHandler != nullptr)
      previousHandler(held.type, context, held.text);
    else
      std::fprintf(stderr, "%s\n", held.text.toLocal8Bit().constData());
  }
  heldMessages.clear();
}

}  // namespace vexo
