/*
 * Serves reads from a string; an offset that is negative, or at or past its end, reads nothing and
 * returns 0.
 */
#include "data/MemoryFile.h"

#include <algorithm>
#include <cstring>

namespace vexo {

size_t MemoryFile::ReadAt(int64_t offset, unsigned char* out, size_t length) const {
  if (offset < 0 || static_cast<uint64_t>(offset) >= bytes_.size()) return 0;
  const size_t count = std::min(length, bytes_.size() - static_cast<size_t>(offset));
  std::memcpy(out, bytes_.data() + offset, count);
  return count;
}

}  // namespace vexo
