// vexo-query: the postcode lookup for scripts and terminals.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ConsoleText.h"
#include "DutchCli.h"
#include "InstalledDataFile.h"
#include "PrintedRows.h"
#include "TerminalText.h"
#include "data/ListFileReader.h"
#include "data/Utf8.h"
#include "data/VexoError.h"
#include "search/NumberFormat.h"
#include "search/QueryRun.h"

namespace {

constexpr int kExitListed = 0;
constexpr int kExitRejected = 1;
constexpr int kExitUsage = vexo::tools::kExitUsage;

const std::vector<std::string> kSynopsis = {
    "vexo-query [--data BESTAND] [--rows N [--more K]] [--] [TEKST]",
    "vexo-query -h|--help",
    "vexo-query --version",
};

struct Arguments {
  std::string data;
  std::optional<int> rows;
  std::optional<int> more;
  std::optional<std::string> text;
};

// "-hamme" before "--": neither the help flag nor, for safety, a search text.
class AmbiguousHelpFlag : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

bool TakesValue(const std::string& arg) {
  return arg == "--data" || arg == "--rows" || arg == "--more";
}

// The entry text is taken exactly as typed, even "-100": CLI11 sees only the
// options before it, and the first argument that is neither a "--" option nor
// -h is the text. A text that starts with "-h" must follow "--".
std::vector<std::string> SplitOffText(const std::vector<std::string>& argv, Arguments& arguments) {
  const size_t argc = argv.size();
  std::vector<std::string> options;
  for (size_t i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h") {
      options.push_back(arg);
      continue;
    }
    if (arg.size() > 2 && arg.rfind("-h", 0) == 0) throw AmbiguousHelpFlag(arg);
    const bool isOption = arg.size() > 2 && arg.rfind("--", 0) == 0;
    if (arg == "--" || !isOption) {
      const size_t textAt = arg == "--" ? i + 1 : i;
      if (textAt < argc) arguments.text = argv[textAt];
      if (textAt + 1 < argc) {
        // CLI11 keeps arguments last first, and names them in that order reversed.
        std::vector<std::string> extras(argv.rbegin(),
                                        argv.rend() - static_cast<std::ptrdiff_t>(textAt + 1));
        throw CLI::ExtrasError(extras);
      }
      break;
    }
    options.push_back(arg);
    if (TakesValue(arg) && i + 1 < argc) options.push_back(argv[++i]);
  }
  return options;
}

// The help's closing lines: what TEKST is and which data file is used by default.
std::string Footer() {
  const vexo::tools::DataFileLookup lookup = vexo::tools::InstalledDataFile();
  std::string footer =
      "TEKST: de zoektekst zoals getypt, ook als die met '-' begint; een tekst die met\n"
      "'-h' begint komt na '--'.\n\n"
      "Zonder --data leest vexo-query de lijst die Vexo voor u leest: uw eigen lijst\n"
      "als u er een in Vexo geladen hebt, anders die van het Vexo-programma dat ermee\n"
      "geïnstalleerd is (Vexo.lst naast vexo-query, anders in Vexo's eigen map).\n";
  if (lookup.found.empty())
    footer += vexo::tools::MessageLine("Standaard gegevensbestand: geen gevonden (gezocht: " +
                                       vexo::tools::TriedPlaces(lookup) + ")");
  else
    footer += vexo::tools::MessageLine("Standaard gegevensbestand: " + lookup.found);
  footer +=
      "\nAfsluitstatus: 0 rijen getoond (of niets te zoeken), 1 zoektekst geweigerd,\n"
      "2 verkeerd gebruik of geen gegevensbestand.";
  return footer;
}

// Looks up one entry, its rows printed as they are found, and says on stderr
// what else happened. Returns the exit status.
int LookUpAndReport(const std::string& typed, const vexo::ListFileReader& reader,
                    const vexo::NumberFormat& format, const Arguments& arguments) {
  vexo::QueryBatches batches;
  if (arguments.rows) {
    batches.rowCapacity = static_cast<int16_t>(*arguments.rows);
    batches.continuations = arguments.more.value_or(0);
  }
  vexo::tools::PrintedRows rows(std::cout, vexo::tools::OutputIsTerminal());
  const vexo::QueryOutcome run =
      vexo::RunQuery(vexo::FromUtf8Lenient(typed), reader, format, batches, rows);
  std::cout.flush();
  using vexo::tools::MessageLine;
  switch (run.outcome.result) {
    case vexo::LookupResult::Listed:
      if (run.continuationFailed)
        std::cerr << "vexo-query: lezen afgebroken, de lijst is onvolledig\n";
      return kExitListed;
    case vexo::LookupResult::Nothing:
      std::cerr << MessageLine("vexo-query: onvolledig getal \"" + typed + "\", niets gezocht");
      return kExitListed;
    case vexo::LookupResult::Cleared:
      std::cerr << "vexo-query: lege tekst, niets gezocht\n";
      return kExitListed;
    case vexo::LookupResult::Rejected:
      std::cerr << MessageLine("vexo-query: " + run.outcome.reason);
      return kExitRejected;
  }
  return kExitRejected;
}

// Each line is a new entry text, as if the user typed it into an emptied entry.
int Interactive(const vexo::ListFileReader& reader, const vexo::NumberFormat& format,
                const Arguments& arguments) {
  const bool terminal = vexo::tools::InputIsTerminal();
  std::string line;
  while (true) {
    if (terminal) std::cerr << "postnummer of gemeente> " << std::flush;
    if (!std::getline(std::cin, line)) break;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    LookUpAndReport(line, reader, format, arguments);
  }
  if (terminal) std::cerr << '\n';
  return kExitListed;
}


}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = vexo::tools::PrepareConsole(argc, argv);
  CLI::App app{
      "Zoekt Belgische postnummers en gemeenten in een Vexo-gegevensbestand.\n"
      "Zonder TEKST leest het elke regel van de invoer als een nieuwe zoektekst.",
      "vexo-query"};
  app.allow_windows_style_options(false);  // "/path" is a file, not an option
  vexo::tools::SpeakDutch(app, kSynopsis, VEXO_VERSION);
  Arguments arguments;
  auto* data =
      app.add_option("--data", arguments.data, "Het gegevensbestand (standaard: zie onder)")
          ->type_name("BESTAND");
  auto* rows = app.add_option("--rows", arguments.rows, "Alleen de eerste lading met RowCapacity N")
                   ->type_name("N")
                   ->check(CLI::Range(0, 32767));
  app.add_option("--more", arguments.more, "Daarna K vervolgladingen")
      ->type_name("K")
      ->check(CLI::Range(0, 1'000'000))
      ->needs(rows);

  std::vector<std::string> options;
  try {
    options = SplitOffText(args, arguments);
  } catch (const CLI::ParseError& error) {
    return vexo::tools::SayUsageError(app, vexo::tools::DutchParseError(error));
  } catch (const AmbiguousHelpFlag& error) {
    return vexo::tools::SayUsageError(
        app, "\"" + std::string(error.what()) +
                 "\" is geen optie; een zoektekst die met -h begint komt na --, zo: vexo-query -- " +
                 error.what());
  }
  std::reverse(options.begin(), options.end());
  if (const auto done = vexo::tools::ParseOrAnswer(app, std::move(options), Footer)) return *done;

  if (data->count() == 0) {
    const vexo::tools::DataFileLookup lookup = vexo::tools::InstalledDataFile();
    if (lookup.found.empty()) {
      std::cerr << vexo::tools::MessageLine("vexo-query: geen gegevensbestand gevonden (gezocht: " +
                                            vexo::tools::TriedPlaces(lookup) +
                                            "); geef er een met --data BESTAND");
      return kExitUsage;
    }
    arguments.data = lookup.found;
  }

  vexo::ListFileReader reader;
  if (!vexo::ListFileReader::Exists(arguments.data)) {
    std::cerr << vexo::tools::MessageLine("vexo-query: gegevensbestand '" + arguments.data +
                                          "' niet gevonden");
    return kExitUsage;
  }
  try {
    reader.Open(arguments.data);
  } catch (const vexo::VexoError& error) {
    std::cerr << vexo::tools::MessageLine("vexo-query: gegevensbestand kan niet geopend worden: " +
                                          std::string(error.what()));
    return kExitUsage;
  }

  const vexo::NumberFormat format = vexo::NumberFormatFromEnvironment();
  if (!arguments.text) return Interactive(reader, format, arguments);
  return LookUpAndReport(*arguments.text, reader, format, arguments);
}
