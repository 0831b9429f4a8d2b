#pragma once

#include <string>
#include <vector>

#include "builder/ListFileBuild.h"

namespace vexo::tools {

// Builds the list file from the inputs and prints the warnings. On a bad or
// unreadable input it says why on stderr and returns the exit status (nothing
// is written); 0 when `result` holds the new file.
int BuildOrSayWhy(const std::vector<std::string>& inputs, const builder::BuildOptions& options,
                  builder::BuildResult& result);

// A normal build: the new file replaces `output` atomically.
int BuildTo(const std::vector<std::string>& inputs, const builder::BuildOptions& options,
            const std::string& output);

}  // namespace vexo::tools
