// vexo-mklst: builds Vexo's postcode list file from postcode lists, checks one,
// or replaces the installed one.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "Building.h"
#include "ConsoleText.h"
#include "DutchCli.h"
#include "ExitStatus.h"
#include "InstalledDataFile.h"
#include "Installing.h"
#include "ListSummary.h"
#include "TerminalText.h"
#include "builder/ListFileCheck.h"
#include "data/DataFilePlaces.h"

namespace {

using vexo::tools::kBadInputOrProblems;
using vexo::tools::kDoneOrSound;
using vexo::tools::kUsageOrUnusableFile;

const std::vector<std::string> kSynopsis = {
    "vexo-mklst [-o BESTAND] [--sample] INVOER...",
    "vexo-mklst --install INVOER...",
    "vexo-mklst --check [BESTAND]",
    "vexo-mklst -h|--help|--version",
};

int Check(const std::string& path) {
  std::string bytes;
  try {
    bytes = vexo::builder::ReadInputFile(path);
  } catch (const vexo::builder::BuildError& error) {
    std::cerr << vexo::tools::MessageLine("vexo-mklst: " + std::string(error.what()));
    return kUsageOrUnusableFile;
  }
  const auto report = vexo::builder::CheckListFile(bytes);
  vexo::tools::PrintCheckReport(std::cout, path, report);
  return report.sound ? kDoneOrSound : kBadInputOrProblems;
}

// --check without a file: the one Vexo reads for this user.
int CheckInstalled() {
  const vexo::tools::DataFileLookup lookup = vexo::tools::InstalledDataFile();
  if (lookup.found.empty()) {
    std::cerr << vexo::tools::MessageLine(
        "vexo-mklst: geen gegevensbestand gevonden (gezocht: " +
        vexo::tools::TriedPlaces(lookup) + "); geef het bestand: --check BESTAND");
    return kUsageOrUnusableFile;
  }
  return Check(lookup.found);
}

std::string Footer() {
  using vexo::tools::WhoseList;
  const vexo::tools::DataFileLookup installed = vexo::tools::InstalledDataFile(WhoseList::InstalledOnly);
  const vexo::tools::DataFileLookup read = vexo::tools::InstalledDataFile(WhoseList::UsersFirst);
  std::string footer =
      "INVOER: de postnummerlijsten van bpost (Franse, Nederlandse of Duitse uitgave),\n"
      "als Excel-werkmap (.xls, .xlsx) of CSV, of de eigen CSV van het project;\n"
      "meerdere worden samengevoegd. In Vexo zelf: Ctrl+O, of sleep de bestanden op\n"
      "het venster.\n\n"
      "--check zonder BESTAND controleert de lijst die Vexo voor u leest: uw eigen\n"
      "lijst als u die in Vexo geladen hebt, anders die van het programma.\n"
      "--install vervangt de lijst van het Vexo-programma dat met vexo-mklst\n"
      "geïnstalleerd is, voor alle gebruikers: Vexo.lst naast vexo-mklst, anders in\n"
      "Vexo's eigen map.\n";
  const auto describe = [](const char* what, const vexo::tools::DataFileLookup& lookup) {
    return vexo::tools::MessageLine(
        std::string(what) + (lookup.found.empty()
                                 ? "geen gevonden (gezocht: " + vexo::tools::TriedPlaces(lookup) + ")"
                                 : lookup.found));
  };
  footer += describe("Gelezen lijst: ", read);
  footer += describe("Geïnstalleerde lijst: ", installed);
  footer +=
      "--install vervangt die in één keer; een Vexo die al draait, blijft het oude\n"
      "bestand lezen tot hij opnieuw gestart wordt.\n\n"
      "Afsluitstatus: 0 klaar (of het bestand is in orde), 1 foute invoer (of het\n"
      "bestand heeft problemen), 2 verkeerd gebruik of een bestand dat niet gelezen\n"
      "of geschreven kan worden.";
  return footer;
}


}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = vexo::tools::PrepareConsole(argc, argv);
  CLI::App app{
      "Maakt het postnummerbestand van Vexo uit postnummerlijsten, controleert een\n"
      "postnummerbestand, of vervangt het geïnstalleerde.",
      "vexo-mklst"};
  app.allow_windows_style_options(false);  // "/path" is a file, not an option
  vexo::tools::SpeakDutch(app, kSynopsis, VEXO_VERSION);
  std::string output = vexo::kListName;  // in the working folder
  std::string checkPath;
  bool sample = false;
  bool install = false;
  std::vector<std::string> inputs;
  auto* outputOption =
      app.add_option("-o,--output", output,
                     std::string("Het bestand om te schrijven (standaard: ") + vexo::kListName + ")")
          ->type_name("BESTAND");
  auto* sampleOption =
      app.add_flag("--sample", sample, "Markeert het bestand als de meegeleverde voorbeeldlijst");
  auto* installOption =
      app.add_flag("--install", install,
                   "Vervangt het geïnstalleerde gegevensbestand (zie onder) door het nieuwe");
  auto* checkOption =
      app.add_option("--check", checkPath,
                     "Controleert het bestand (standaard: de gelezen lijst) en vat het samen")
          ->type_name("[BESTAND]")
          ->expected(0, 1);
  auto* inputOption =
      app.add_option("INVOER", inputs, "Postnummerlijsten (.xls, .xlsx, CSV) om samen te voegen")
          ->type_name("");
  checkOption->excludes(outputOption)
      ->excludes(sampleOption)
      ->excludes(installOption)
      ->excludes(inputOption);
  installOption->excludes(outputOption)->excludes(sampleOption);

  // CLI11 takes a vector of arguments last first, without the program name.
  args.erase(args.begin());
  std::reverse(args.begin(), args.end());
  if (const auto done = vexo::tools::ParseOrAnswer(app, std::move(args), Footer)) return *done;
  if (checkOption->count() > 0) return checkPath.empty() ? CheckInstalled() : Check(checkPath);
  if (inputs.empty())
    return vexo::tools::SayUsageError(
        app, "geef de postnummerlijsten om uit te bouwen, of --check [BESTAND]");
  if (install) return vexo::tools::InstallList(inputs);
  return vexo::tools::BuildTo(inputs, vexo::builder::BuildOptions{.sample = sample}, output);
}
