/*
 * Holds the result rows in a vector and the selection as an index, with -1 meaning none; Clear
 * resets both.
 */
#include "search/VectorResultList.h"

#include <algorithm>
#include <limits>

#include "data/VexoError.h"

namespace vexo {

void VectorResultList::Clear() {
  rows_.clear();
  selected_ = -1;
}

void VectorResultList::Append(const std::u32string& row) {
  rows_.push_back(row);
}

int16_t VectorResultList::Count() const {
  return static_cast<int16_t>(std::min<size_t>(rows_.size(), std::numeric_limits<int16_t>::max()));
}

void VectorResultList::Select(int16_t index) {
  // Count saturates at 32767, so rows past index 32766 can never be selected.
  if (index < 0 || index >= Count())
    throw VexoError(ErrorCause::InvalidIndex, "no row " + std::to_string(index) + " to select");
  selected_ = index;
}

}  // namespace vexo
