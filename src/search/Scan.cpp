#include "search/Scan.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "data/ListFileFormat.h"
#include "data/ListFileReader.h"
#include "data/VexoError.h"
#include "search/CaseMapping.h"
#include "search/CompiledPattern.h"

namespace vexo {
namespace {

// NextPos moves forward by small steps; a file whose offsets push it past
// 32 bits is broken, and that is a failed read rather than a wrap-around.
int32_t Advance(int32_t pos, int64_t step) {
  const int64_t next = int64_t{pos} + step;
  if (next > std::numeric_limits<int32_t>::max())
    throw VexoError("position beyond the 32-bit range");
  return static_cast<int32_t>(next);
}

// The compared span of a block: from character `start` (counted from 1),
// `length` characters, fewer where the block ends first.
std::u32string_view ComparedSpan(std::u32string_view block, int16_t start, int16_t length) {
  if (start < 1 || length < 0) throw VexoError("invalid compared span");
  const auto offset = static_cast<size_t>(start - 1);
  if (offset >= block.size()) return {};
  return block.substr(offset, static_cast<size_t>(length));
}

}  // namespace

void StartSearch(SearchState& state, const ListFileReader& reader, ResultList& list, uint8_t key) {
  list.Clear();
  const int32_t offset = reader.ReadInt32(static_cast<int32_t>(format::SectionTablePos(key)));
  state.NextPos = Advance(offset, 1);
  state.PendingLen = reader.ReadByte(state.NextPos);
  FillList(state, reader, list, 1, state.RowCapacity);
  list.Select(0);
}

void FillList(SearchState& state, const ListFileReader& reader, ResultList& list, int16_t counter,
              int16_t limit) {
  // Wider than the 16-bit counter, so that a limit of 32767 cannot overflow it.
  int32_t count = counter;
  std::optional<CompiledPattern> pattern;  // parsed when the first record is compared
  while (state.PendingLen != 0 && count <= limit) {
    state.NextPos = Advance(state.NextPos, 1);
    const std::u32string block = reader.ReadBlock(state.NextPos);
    if (!pattern) pattern.emplace(state.MatchPattern);
    const std::u32string subject =
        ToLower1252(ComparedSpan(block, state.MatchStart, state.MatchLength));
    if (pattern->Matches(subject)) {
      list.Append(block.substr(0, std::min<size_t>(state.PendingLen, block.size())));
      ++count;
    }
    state.NextPos = Advance(state.NextPos, state.PendingLen);
    state.PendingLen = reader.ReadByte(state.NextPos);
  }
}

bool ContinueSearch(SearchState& state, const ListFileReader& reader, ResultList& list) {
  if (state.PendingLen == 0) return true;
  // With RowCapacity at 1000 or more a continuation has no room left.
  const int32_t first = int32_t{state.RowCapacity} + 1;
  if (first > 1000) return true;
  try {
    FillList(state, reader, list, static_cast<int16_t>(first), 1000);
  } catch (const VexoError&) {
    state.PendingLen = 0;
    return false;
  }
  return true;
}

}  // namespace vexo
