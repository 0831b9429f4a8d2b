#include "ReferenceScan.h"

#include <algorithm>
#include <limits>

#include "ReferencePattern.h"
#include "data/Cp1252.h"

namespace vexo::fuzz {
namespace {

constexpr int64_t kMaxPos = std::numeric_limits<int32_t>::max();
constexpr size_t kBlock = 48;

}  // namespace

// Written out pair by pair rather than by table.
char32_t ReferenceLower(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x160 || c == 0x152 || c == 0x17D) return c + 1;
  if (c == 0x178) return 0xFF;
  return c;
}

uint8_t RawFile::At(int64_t pos) const {
  if (pos < 1 || pos > static_cast<int64_t>(bytes_.size())) return 0;
  return static_cast<uint8_t>(bytes_[static_cast<size_t>(pos - 1)]);
}

int32_t RawFile::Int32At(int64_t pos) const {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | At(pos + i);
  return static_cast<int32_t>(value);
}

std::u32string RawFile::Row(int64_t textPos, uint8_t length) const {
  const int64_t count = std::min<int64_t>(length, kBlock);
  std::u32string row(static_cast<size_t>(count), U'\0');
  for (int64_t i = 0; i < count; ++i) row[static_cast<size_t>(i)] = DecodeCp1252(At(textPos + i));
  return row;
}

PredictedBatch PredictFill(const RawFile& file, const SearchState& state, int counter, int limit) {
  PredictedBatch batch;
  int64_t next = state.NextPos;
  uint8_t pending = state.PendingLen;
  const auto pattern = ReferencePattern::Parse(state.MatchPattern);
  std::u32string subject;
  while (pending != 0 && counter <= limit) {
    const int64_t text = next + 1;
    if (text < 1 || text > kMaxPos) {
      batch.fails = true;
      return batch;
    }
    // The compared span of the record's 48-character block, lowered.
    const size_t from =
        std::min<size_t>(static_cast<size_t>(std::max(state.MatchStart - 1, 0)), kBlock);
    const size_t to = std::min(kBlock, from + static_cast<size_t>(std::max<int>(state.MatchLength, 0)));
    subject.resize(to - from);
    for (size_t i = from; i < to; ++i)
      subject[i - from] = ReferenceLower(DecodeCp1252(file.At(text + static_cast<int64_t>(i))));
    if (!pattern) {
      batch.fails = true;
      return batch;
    }
    if (pattern->Matches(subject)) {
      batch.rows.push_back(file.Row(text, pending));
      ++counter;
    }
    next = text + pending;
    if (next > kMaxPos) {
      batch.fails = true;
      return batch;
    }
    pending = file.At(next);
  }
  batch.nextPos = static_cast<int32_t>(next);
  batch.pendingLen = pending;
  return batch;
}

PredictedBatch PredictStart(const RawFile& file, const SearchState& state, uint8_t key) {
  const int64_t table = (int64_t{key} - 65) * 4 + 9001;
  const int64_t first = int64_t{file.Int32At(table)} + 1;
  if (first < 1 || first > kMaxPos) {
    PredictedBatch failed;
    failed.fails = true;
    return failed;
  }
  SearchState start = state;
  start.NextPos = static_cast<int32_t>(first);
  start.PendingLen = file.At(first);
  return PredictFill(file, start, 1, state.RowCapacity);
}

}  // namespace vexo::fuzz
