#include "CommandLine.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifndef VEXO_VERSION
#error "VEXO_VERSION must name the program's version"
#endif

namespace vexo {
namespace {

constexpr int kExitNoDisplay = 2;

constexpr char kHelp[] =
    "Gebruik: vexo [-h|--help] [--version]\n"
    "\n"
    "Vexo zoekt Belgische postnummers en gemeenten. Typ een postnummer van vier\n"
    "cijfers of het begin van een gemeente; de lijst toont wat overeenkomt.\n"
    "Insert of dubbelklikken (linkerknop) typt het postnummer, een Tab en de\n"
    "gemeente in het programma dat u daarvoor gebruikte. Esc wist de invoer,\n"
    "twee keer Esc minimaliseert het venster. Vexo opnieuw starten haalt het\n"
    "lopende venster terug.\n"
    "\n"
    "Opties:\n"
    "  -h, --help   deze hulp tonen en stoppen\n"
    "  --version    de versie tonen en stoppen\n"
    "\n"
    "Vexo leest Vexo.lst naast het programma. Zoeken in een terminal: vexo-query.\n"
    "De volledige lijst van bpost installeren: vexo-mklst --install (zie vexo-mklst(1)).\n";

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
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("vexo " VEXO_VERSION);
      return 0;
    }
  }
  return std::nullopt;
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
