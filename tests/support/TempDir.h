#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vexo::test {

// A fresh directory under the system's temporary folder, removed with its
// contents when the object dies.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Writes `bytes` to a file of that name inside the directory; returns its path.
  std::string Write(std::string_view name, std::string_view bytes) const;
  // A file of `size` bytes that starts with `head` and costs little to make:
  // the rest is a hole (zeros), as a file the system never wrote.
  std::string WriteLarge(std::string_view name, uint64_t size, std::string_view head = {}) const;

 private:
  std::filesystem::path path_;
};

// Puts `replacement` where `target` is while a reader holds `target` open, the
// way each system allows: a rename over it on POSIX; on Windows, which refuses
// to rename over an open file, the open file is first renamed aside (its
// readers share it for deletion) and the replacement then moved in.
void ReplaceOpenFile(const std::string& replacement, const std::string& target);

}  // namespace vexo::test
