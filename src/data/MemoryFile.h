#pragma once

#include <string>
#include <utility>

#include "data/File.h"

namespace vexo {

// A file held in memory: what tests and fuzz targets read instead of a file on
// disk. Bytes() may be changed while it is open, as another program would
// rewrite a file in place.
class MemoryFile : public File {
 public:
  explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}

  size_t ReadAt(int64_t offset, unsigned char* out, size_t length) const override;
  int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
  std::string& Bytes() { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace vexo
