#pragma once

#include <cstdint>
#include <string>

namespace vexo {

// The current search and where its scan stands. All zero at start-up.
struct SearchState {
  int16_t MatchLength = 0;   // number of record characters compared
  int32_t NextPos = 0;       // position of the pending record's length byte
  std::u32string MatchPattern;
  uint8_t PendingLen = 0;    // that length byte; 0: nothing pending
  int16_t RowCapacity = 0;   // rows of a first batch, set from the list's height
  int16_t MatchStart = 0;    // first record character compared (1 or 6)
};

}  // namespace vexo
