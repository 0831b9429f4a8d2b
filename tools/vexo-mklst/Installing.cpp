#include "Installing.h"

#include <iostream>

#ifndef _WIN32
#include <climits>
#include <cstdlib>
#endif

#include "Building.h"
#include "ExitStatus.h"
#include "InstalledDataFile.h"
#include "ListSummary.h"
#include "builder/AtomicFile.h"

namespace vexo::tools {
namespace {

// The file itself when `path` is a link, so the new file is renamed into the
// real file's directory and the link stays.
std::string RealFile(const std::string& path) {
#ifdef _WIN32
  return path;
#else
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
#endif
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// The old file's figures, or what is wrong with it.
std::string DescribeOld(const std::string& path) {
  std::string bytes;
  try {
    bytes = builder::ReadInputFile(path);
  } catch (const builder::BuildError&) {
    return "een onleesbaar bestand";
  }
  const builder::CheckReport report = builder::CheckListFile(bytes);
  if (!report.sound) {
    const size_t count = report.problems.size();
    return "een ongeldig bestand (" + std::to_string(count) +
           (count == 1 ? " probleem)" : " problemen)");
  }
  return ShortFigures(report);
}

}  // namespace

int InstallList(const std::vector<std::string>& inputs) {
  const DataFileLookup lookup = InstalledDataFile();
  if (lookup.found.empty()) {
    std::cerr << "vexo-mklst: geen geïnstalleerd gegevensbestand gevonden (gezocht: "
              << TriedPlaces(lookup) << "); --install vervangt alleen een bestaand bestand\n";
    return kUsageOrUnusableFile;
  }
  const std::string target = RealFile(lookup.found);

  builder::BuildResult result;
  if (const int status = BuildOrSayWhy(inputs, {}, result); status != kDoneOrSound) return status;

  const std::string before = DescribeOld(target);
  try {
    builder::WriteFileAtomically(target, result.bytes);
  } catch (const builder::AtomicWriteError& error) {
    if (error.Denied()) {
      std::cerr << "vexo-mklst: geen schrijfrecht in " << DirectoryOf(target)
                << ", niets veranderd; probeer het opnieuw met sudo (" << error.what() << ")\n";
    } else {
      std::cerr << "vexo-mklst: " << error.what() << "; niets veranderd\n";
    }
    return kUsageOrUnusableFile;
  }
  std::cout << "vexo-mklst: " << target << " vervangen: " << before << " -> "
            << ShortFigures(builder::CheckListFile(result.bytes)) << '\n'
            << "vexo-mklst: een Vexo die al draait, leest het nieuwe bestand pas na een herstart\n";
  return kDoneOrSound;
}

}  // namespace vexo::tools
