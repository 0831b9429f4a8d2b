#include "search/Scan.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "data/Cp1252.h"
#include "data/ListFileFormat.h"
#include "data/ListFileReader.h"
#include "data/VexoError.h"
#include "data/CaseMapping.h"
#include "search/CompiledPattern.h"

namespace vexo {
namespace {

// Out of line, so that Advance, twice per record, builds no message on its
// stack and needs no stack-protector check.
[[noreturn, gnu::noinline]] void ThrowBeyond32Bits() {
  throw VexoError(ErrorCause::PositionOutside, "position beyond the 32-bit range");
}

// NextPos moves forward by small steps; a file whose offsets push it past
// 32 bits is broken, and that is a failed read rather than a wrap-around.
int32_t Advance(int32_t pos, int64_t step) {
  const int64_t next = int64_t{pos} + step;
  if (next > std::numeric_limits<int32_t>::max()) ThrowBeyond32Bits();
  return static_cast<int32_t>(next);
}

// The compared span of a block: from character `start` (counted from 1),
// `length` characters, fewer where the block ends first. Returns [first, last).
std::pair<size_t, size_t> ComparedSpan(int16_t start, int16_t length) {
  if (start < 1 || length < 0) throw VexoError(ErrorCause::InvalidPattern, "invalid compared span");
  const auto first = std::min<size_t>(static_cast<size_t>(start - 1), format::kBlockSize);
  const auto last = std::min<size_t>(first + static_cast<size_t>(length), format::kBlockSize);
  return {first, last};
}

// FillList within the current action: the read-ahead of the reader stays.
void FillListInAction(SearchState& state, const ListFileReader& reader, ResultList& list,
                      int16_t counter, int16_t limit) {
  // Wider than the 16-bit counter, so that a limit of 32767 cannot overflow it.
  int32_t count = counter;
  // Both checked when the first record is compared, as the comparison would.
  std::optional<CompiledPattern> pattern;
  std::pair<size_t, size_t> span;
  // The 48-byte block of ReadBlock, decoded only where it is compared or listed.
  std::array<unsigned char, format::kBlockSize> block{};
  std::u32string subject;
  while (state.PendingLen != 0 && count <= limit) {
    state.NextPos = Advance(state.NextPos, 1);
    reader.ReadBytes(state.NextPos, block.data(), format::kBlockSize);
    if (!pattern) {
      span = ComparedSpan(state.MatchStart, state.MatchLength);
      pattern.emplace(state.MatchPattern);
    }
    subject.resize(span.second - span.first);
    for (size_t i = span.first; i < span.second; ++i)
      subject[i - span.first] = ToLower1252(DecodeCp1252(block[i]));
    if (pattern->Matches(subject)) {
      // Bytes past the end of the file read as 0; they are not the record's.
      const auto shown = block.begin() + std::min<ptrdiff_t>(state.PendingLen, std::ssize(block));
      const auto held = static_cast<size_t>(std::find(block.begin(), shown, 0) - block.begin());
      list.Append(
          DecodeCp1252(std::string_view(reinterpret_cast<const char*>(block.data()), held)));
      ++count;
    }
    state.NextPos = Advance(state.NextPos, state.PendingLen);
    state.PendingLen = reader.ReadByte(state.NextPos);
  }
}

}  // namespace

void StartSearch(SearchState& state, const ListFileReader& reader, ResultList& list, uint8_t key) {
  reader.BeginAction();
  list.Clear();
  const int32_t offset = reader.ReadInt32(static_cast<int32_t>(format::SectionTablePos(key)));
  state.NextPos = Advance(offset, 1);
  state.PendingLen = reader.ReadByte(state.NextPos);
  FillListInAction(state, reader, list, 1, state.RowCapacity);
  if (list.Count() == 0) throw VexoError(ErrorCause::NothingMatched, "no record matches");
  list.Select(0);
}

void FillList(SearchState& state, const ListFileReader& reader, ResultList& list, int16_t counter,
              int16_t limit) {
  reader.BeginAction();
  FillListInAction(state, reader, list, counter, limit);
}

bool ContinueSearch(SearchState& state, const ListFileReader& reader, ResultList& list) {
  if (state.PendingLen == 0) return true;
  // With RowCapacity at 1000 or more a continuation has no room left.
  const int32_t first = int32_t{state.RowCapacity} + 1;
  if (first > 1000) return true;
  try {
    FillList(state, reader, list, static_cast<int16_t>(first), 1000);  // a fresh read-ahead
  } catch (const VexoError&) {
    state.PendingLen = 0;
    return false;
  }
  return true;
}

}  // namespace vexo
