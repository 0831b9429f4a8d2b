#pragma once

// The builder's sample marker under the names it is to carry: BuildOptions
// with `.sample` for the build, CheckReport's `sample` from the check. Until
// the builder has them, this stand-in builds without a marker and reads no
// file as the sample. When the builder has them: delete BuildOptions and the
// overload below, and let IsSampleList return `report.sample`.
#include <string>
#include <vector>

#include "builder/ListFileBuild.h"

#define VEXO_SAMPLE_MARKER_STAND_IN 1

namespace vexo::builder {

struct BuildOptions {
  bool sample = false;
};

inline BuildResult BuildListFileFromPaths(const std::vector<std::string>& paths,
                                          const BuildOptions& /*options*/) {
  return BuildListFileFromPaths(paths);
}

}  // namespace vexo::builder

namespace vexo::tools {

// True for a list file built as the shipped sample.
inline bool IsSampleList(const builder::CheckReport& /*report*/) {
  return false;
}

}  // namespace vexo::tools
