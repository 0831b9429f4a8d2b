// vexo-mklst: builds Vexo's postcode list file from postcode lists, or checks one.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "ConsoleText.h"
#include "builder/AtomicFile.h"
#include "builder/ListFileBuild.h"

namespace {

constexpr int kSound = 0;
constexpr int kProblems = 1;
constexpr int kUsage = 2;

int Check(const std::string& path) {
  std::string bytes;
  try {
    bytes = vexo::builder::ReadInputFile(path);
  } catch (const vexo::builder::BuildError& error) {
    std::cerr << "vexo-mklst: " << error.what() << '\n';
    return kUsage;
  }
  const auto report = vexo::builder::CheckListFile(bytes);
  // A file that is no list file at all has thousands; the first ones tell the story.
  constexpr size_t kShownProblems = 200;
  for (size_t i = 0; i < report.problems.size() && i < kShownProblems; ++i)
    std::cout << path << ": " << report.problems[i] << '\n';
  if (report.problems.size() > kShownProblems)
    std::cout << path << ": ... and " << report.problems.size() - kShownProblems
              << " more problems\n";
  std::cout << path << ": " << report.records << " records in " << report.sections << " sections";
  if (report.largestSectionKey != 0)
    std::cout << "; largest section " << vexo::builder::SectionKeyName(report.largestSectionKey)
              << " with " << report.largestSectionRecords << " records";
  if (report.largestPostcodeSectionKey != 0)
    std::cout << ", largest postcode section " << report.largestPostcodeSectionKey << " with "
              << report.largestPostcodeSectionRecords << " records";
  std::cout << "; " << report.postcodes << " postcodes\n";
  if (report.sound) {
    std::cout << path << ": sound\n";
    return kSound;
  }
  std::cout << path << ": " << report.problems.size()
            << (report.problems.size() == 1 ? " problem\n" : " problems\n");
  return kProblems;
}

int Build(const std::vector<std::string>& inputs, const std::string& output) {
  vexo::builder::BuildResult result;
  try {
    result = vexo::builder::BuildListFileFromPaths(inputs);
  } catch (const vexo::builder::UnreadableInput& error) {
    std::cerr << "vexo-mklst: " << error.what() << '\n';
    return kUsage;
  } catch (const vexo::builder::BuildError& error) {
    std::cerr << "vexo-mklst: " << error.what() << "\nvexo-mklst: nothing written\n";
    return kProblems;
  }
  for (const auto& warning : result.warnings)
    std::cerr << "vexo-mklst: warning: " << warning << '\n';
  try {
    vexo::builder::WriteFileAtomically(output, result.bytes);
  } catch (const std::exception& error) {
    std::cerr << "vexo-mklst: " << error.what() << '\n';
    return kUsage;
  }
  return kSound;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = vexo::tools::PrepareConsole(argc, argv);
  CLI::App app{
      "Builds Vexo's postcode list file from bpost's postcode lists (French, Dutch or German "
      "edition, CSV) or the project's own CSV, or checks an existing list file.\n"
      "Exit status: 0 done (or the file is sound), 1 bad input (or the file has problems), "
      "2 usage error or a file that cannot be read or written.",
      "vexo-mklst"};
  app.allow_windows_style_options(false);  // "/path" is a file, not an option
  std::string output = "Vexo.lst";
  std::string checkPath;
  std::vector<std::string> inputs;
  auto* outputOption =
      app.add_option("-o,--output", output, "The list file to write (default: Vexo.lst)");
  auto* checkOption =
      app.add_option("--check", checkPath, "Check this list file and print a summary instead");
  auto* inputOption = app.add_option("INPUT", inputs, "Postcode lists (CSV) to merge");
  checkOption->excludes(outputOption)->excludes(inputOption);

  try {
    // CLI11 takes a vector of arguments last first, without the program name.
    args.erase(args.begin());
    std::reverse(args.begin(), args.end());
    app.parse(args);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    app.exit(error);
    return kUsage;
  }
  if (!checkPath.empty()) return Check(checkPath);
  if (inputs.empty()) {
    std::cerr << "vexo-mklst: give the postcode lists to build from, or --check FILE\n"
              << "Run with --help for more information.\n";
    return kUsage;
  }
  return Build(inputs, output);
}
