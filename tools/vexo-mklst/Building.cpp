#include "Building.h"

#include <iostream>

#include "ExitStatus.h"
#include "TerminalText.h"
#include "data/AtomicFile.h"

namespace vexo::tools {
namespace {

int SayNothingWritten(const builder::BuildError& error, int status) {
  std::cerr << MessageLine("vexo-mklst: " + std::string(error.what()))
            << "vexo-mklst: niets geschreven\n";
  return status;
}

}  // namespace

int BuildOrSayWhy(const std::vector<std::string>& inputs, const builder::BuildOptions& options,
                  builder::BuildResult& result) {
  try {
    result = builder::BuildListFileFromPaths(inputs, options);
  } catch (const builder::UnreadableInput& error) {
    return SayNothingWritten(error, kUsageOrUnusableFile);
  } catch (const builder::BuildError& error) {
    return SayNothingWritten(error, kBadInputOrProblems);
  }
  for (const auto& warning : result.warnings)
    std::cerr << MessageLine("vexo-mklst: waarschuwing: " + warning);
  return kDoneOrSound;
}

int BuildTo(const std::vector<std::string>& inputs, const builder::BuildOptions& options,
            const std::string& output) {
  builder::BuildResult result;
  if (const int status = BuildOrSayWhy(inputs, options, result); status != kDoneOrSound)
    return status;
  try {
    WriteFileAtomically(output, result.bytes);
  } catch (const std::exception& error) {
    std::cerr << MessageLine("vexo-mklst: " + std::string(error.what()));
    return kUsageOrUnusableFile;
  }
  return kDoneOrSound;
}

}  // namespace vexo::tools
