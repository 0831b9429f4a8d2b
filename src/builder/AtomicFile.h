#pragma once

#include <string>

namespace vexo::builder {

// Writes the file under a temporary name in the target's directory and renames
// it into place, so the target is either the old file or the complete new one.
// The temporary file is removed on failure, and on SIGINT, SIGTERM or SIGHUP
// while it is being written. Throws std::runtime_error naming the path.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace vexo::builder
