#include "Building.h"

#include <iostream>

#include "ExitStatus.h"
#include "builder/AtomicFile.h"

namespace vexo::tools {

int BuildOrSayWhy(const std::vector<std::string>& inputs, const builder::BuildOptions& options,
                  builder::BuildResult& result) {
  try {
    result = builder::BuildListFileFromPaths(inputs, options);
  } catch (const builder::UnreadableInput& error) {
    std::cerr << "vexo-mklst: " << error.what() << "\nvexo-mklst: niets geschreven\n";
    return kUsageOrUnusableFile;
  } catch (const builder::BuildError& error) {
    std::cerr << "vexo-mklst: " << error.what() << "\nvexo-mklst: niets geschreven\n";
    return kBadInputOrProblems;
  }
  for (const auto& warning : result.warnings)
    std::cerr << "vexo-mklst: waarschuwing: " << warning << '\n';
  return kDoneOrSound;
}

int BuildTo(const std::vector<std::string>& inputs, const builder::BuildOptions& options,
            const std::string& output) {
  builder::BuildResult result;
  if (const int status = BuildOrSayWhy(inputs, options, result); status != kDoneOrSound)
    return status;
  try {
    builder::WriteFileAtomically(output, result.bytes);
  } catch (const std::exception& error) {
    std::cerr << "vexo-mklst: " << error.what() << '\n';
    return kUsageOrUnusableFile;
  }
  return kDoneOrSound;
}

}  // namespace vexo::tools
