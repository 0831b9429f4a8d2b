#pragma once

#include <stdexcept>
#include <string>

namespace vexo::builder {

// The file could not be written or put in place; the text names the path and
// the reason. `Denied()` tells a refusal for want of rights (no write
// permission, a read-only file system), which more input cannot fix.
class AtomicWriteError : public std::runtime_error {
 public:
  AtomicWriteError(const std::string& what, bool denied)
      : std::runtime_error(what), denied_(denied) {}
  bool Denied() const { return denied_; }

 private:
  bool denied_;
};

// Writes the file under a temporary name in the target's directory and renames
// it into place, so the target is either the old file or the complete new one.
// The temporary file is removed on failure, and on SIGINT, SIGTERM or SIGHUP
// while it is being written. Throws AtomicWriteError naming the path.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace vexo::builder
