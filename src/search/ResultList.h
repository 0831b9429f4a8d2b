#pragma once

#include <cstdint>
#include <string>

namespace vexo {

// The ordered rows that a search fills: in the window the list box, at the
// command line a vector.
class ResultList {
 public:
  virtual ~ResultList() = default;
  virtual void Clear() = 0;
  virtual void Append(const std::u32string& row) = 0;
  virtual int16_t Count() const = 0;
  // Throws VexoError for an index outside 0 to Count() - 1.
  virtual void Select(int16_t index) = 0;
};

}  // namespace vexo
