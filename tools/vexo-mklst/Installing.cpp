#include "Installing.h"

#include <iostream>

#include "Building.h"
#include "ExitStatus.h"
#include "InstalledDataFile.h"
#include "ListSummary.h"
#include "TerminalText.h"
#include "builder/ListFileCheck.h"
#include "data/AtomicFile.h"
#include "data/File.h"

namespace vexo::tools {
namespace {

// What stands at the installed name now, seen without following a link: a
// link is named as such (and replaced by a file), never read through.
std::string DescribeOld(const CurrentEntry& old) {
  using Kind = CurrentEntry::Kind;
  switch (old.kind) {
    case Kind::Missing:
      return "niets";
    case Kind::Link:
      return old.linkTarget.empty() ? "een koppeling" : "een koppeling naar " + old.linkTarget;
    case Kind::Other:
      return "geen gewoon bestand";
    case Kind::Unreadable:
      return "een onleesbaar bestand";
    case Kind::File:
      break;
  }
  const builder::CheckReport report = builder::CheckListFile(old.bytes);
  if (!report.sound) {
    const size_t count = report.problems.size();
    return "een ongeldig bestand (" + std::to_string(count) +
           (count == 1 ? " probleem)" : " problemen)");
  }
  return ShortFigures(report);
}

int SayWhyNot(const AtomicWriteError& error, const std::string& directory) {
  using Kind = AtomicWriteError::Kind;
  switch (error.Why()) {
    case Kind::Denied:
      std::cerr << MessageLine("vexo-mklst: geen schrijfrecht in " + directory +
                               ", niets veranderd; probeer het opnieuw met sudo (" +
                               error.what() + ")");
      break;
    case Kind::Unsynced:
      std::cerr << MessageLine("vexo-mklst: " + std::string(error.what()));
      break;
    case Kind::Untrusted:
    case Kind::Failed:
      std::cerr << MessageLine("vexo-mklst: " + std::string(error.what()) + "; niets veranderd");
      break;
  }
  return kUsageOrUnusableFile;
}

}  // namespace

int InstallList(const std::vector<std::string>& inputs) {
  // The list installed for everyone, never a user's own.
  const DataFileLookup lookup = InstalledDataFile(WhoseList::InstalledOnly);
  if (lookup.found.empty()) {
    std::cerr << MessageLine("vexo-mklst: geen geïnstalleerd gegevensbestand gevonden (gezocht: " +
                             TriedPlaces(lookup) +
                             "); --install vervangt alleen een bestaand bestand");
    return kUsageOrUnusableFile;
  }
  const std::string& target = lookup.found;

  builder::BuildResult result;
  if (const int status = BuildOrSayWhy(inputs, {}, result); status != kDoneOrSound) return status;

  std::string before;
  try {
    FilePlace place(target, Readers::Everyone);
    before = DescribeOld(place.Current());
    place.Replace(result.bytes);
  } catch (const AtomicWriteError& error) {
    return SayWhyNot(error, FolderOf(target));
  }
  std::cout << MessageLine("vexo-mklst: " + target + " vervangen: " + before + " -> " +
                           ShortFigures(builder::CheckListFile(result.bytes)))
            << "vexo-mklst: een Vexo die al draait, leest het nieuwe bestand pas na een herstart\n";
  return kDoneOrSound;
}

}  // namespace vexo::tools
