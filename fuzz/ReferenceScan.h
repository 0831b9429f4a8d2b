#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/SearchState.h"

namespace vexo::fuzz {

// Lower case of the Windows-1252 letters; every other character stays.
char32_t ReferenceLower(char32_t c);

// The data file as the scan must see it, straight from the bytes written:
// positions from 1, zeros past the end.
class RawFile {
 public:
  explicit RawFile(std::string_view bytes) : bytes_(bytes) {}
  uint8_t At(int64_t pos) const;
  int32_t Int32At(int64_t pos) const;
  // The record text as listed: its first min(length, 48) bytes, decoded.
  std::u32string Row(int64_t textPos, uint8_t length) const;

 private:
  std::string_view bytes_;
};

// What a batch of the scan must do, worked out from the raw bytes alone.
struct PredictedBatch {
  std::vector<std::u32string> rows;  // appended before the end or the failure
  bool fails = false;                // a read below position 1, an overflow or an invalid pattern
  int32_t nextPos = 0;               // the state afterwards, when it does not fail
  uint8_t pendingLen = 0;
};

// FillList(counter, limit) from `state`.
PredictedBatch PredictFill(const RawFile& file, const SearchState& state, int counter, int limit);

// StartSearch(key) up to its selection: the section start, then the first batch.
PredictedBatch PredictStart(const RawFile& file, const SearchState& state, uint8_t key);

}  // namespace vexo::fuzz
