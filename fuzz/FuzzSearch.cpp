// Fuzz target: an arbitrary data file, entry text and RowCapacity go through
// classification, StartSearch and a few continuations. Beyond "no crash", every
// batch is compared with what the raw bytes say it must be (ReferenceScan):
// the rows, their order, the position the scan ends at, and the batch limits.
//
// Input: flags, RowCapacity (2 bytes), entry length and entry (UTF-8), then the
// data file. Flag bit 0 builds the 9000-byte key table from a short repeated
// run, so small inputs reach the section table and the sections; bit 1 reads
// numbers with a decimal comma; bits 2-3 give the number of continuations.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "ReferenceScan.h"
#include "data/ListFileReader.h"
#include "data/MemoryFile.h"
#include "data/Utf8.h"
#include "data/VexoError.h"
#include "search/ClassifyEntry.h"
#include "search/Lookup.h"
#include "search/NumberFormat.h"
#include "search/ResultList.h"
#include "search/Scan.h"

namespace vexo::fuzz {
namespace {

constexpr size_t kKeyTableSize = 9000;
constexpr int kMaxRowCapacity = 1100;  // a little past the 1000 of a continuation

// Keeps every row and checks its length the moment it arrives.
class RecordingList : public ResultList {
 public:
  void Clear() override { rows.clear(); }
  void Append(const std::u32string& row) override {
    FUZZ_CHECK(row.size() <= 48);
    rows.push_back(row);
  }
  int16_t Count() const override { return static_cast<int16_t>(rows.size()); }
  void Select(int16_t index) override {
    if (index < 0 || static_cast<size_t>(index) >= rows.size()) throw VexoError(ErrorCause::InvalidIndex, "no such row");
    selected = index;
  }

  std::vector<std::u32string> rows;
  int selected = -1;
};

std::string DataFileFrom(std::string_view payload, bool expandKeyTable) {
  if (!expandKeyTable) return std::string(payload);
  FuzzInput in(reinterpret_cast<const uint8_t*>(payload.data()), payload.size());
  std::string_view run = in.Bytes(in.Byte() % 16 + 1u);
  if (run.empty()) run = " ";
  // The run repeated by doubling copies: a handful of steps, not 9000.
  std::string file(run);
  file.reserve(kKeyTableSize + payload.size());
  while (file.size() < kKeyTableSize) file.append(file, 0, kKeyTableSize - file.size());
  file += in.Rest();
  return file;
}

// Each plain vowel stands for itself and its accented forms; every other
// character, lowered, stands for itself.
std::u32string ExpectedNamePattern(std::u32string_view text) {
  struct VowelClass {
    char32_t vowel;
    std::u32string_view members;
  };
  static constexpr VowelClass kClasses[] = {
      {U'a', U"a\u00E0\u00E2"},
      {U'e', U"e\u00E9\u00E8\u00EB\u00EA"},
      {U'o', U"o\u00F6\u00F4"},
      {U'u', U"u\u00FC\u00FB"},
  };
  std::u32string pattern;
  for (char32_t typed : text) {
    const char32_t c = ReferenceLower(typed);
    const auto* cls = std::find_if(std::begin(kClasses), std::end(kClasses),
                                   [c](const VowelClass& k) { return k.vowel == c; });
    if (cls == std::end(kClasses)) {
      pattern += c;
    } else {
      pattern += U'[';
      pattern += cls->members;
      pattern += U']';
    }
  }
  return pattern;
}

// What ClassifyEntry must say, from the parsed number and the raw key table;
// `failed` is whether it threw.
void CheckClassification(std::u32string_view text, const EntryOutcome& outcome, bool failed,
                         const RawFile& file, const NumberFormat& format) {
  const auto number = ParseNumber(text, format);
  if (number) {
    if (text.size() != 4) {
      FUZZ_CHECK(!failed && outcome.kind == EntryKind::IncompleteNumber);
      return;
    }
    const double pos = std::nearbyint(*number - 999);
    const bool readable = pos >= 1 && pos <= 2147483647.0;
    FUZZ_CHECK(failed == !readable);
    if (!readable) return;
    // Past the key table (only "1E04" and the like get there) no postcode exists.
    const uint8_t key = pos > 9000 ? 32 : file.At(static_cast<int64_t>(pos));
    if (key == 32) {
      FUZZ_CHECK(outcome.kind == EntryKind::Rejected);
    } else {
      FUZZ_CHECK(outcome.kind == EntryKind::PostcodeQuery);
      FUZZ_CHECK(outcome.SectionKey == key);
      FUZZ_CHECK(outcome.MatchPattern == std::u32string(text) + U" ");
      FUZZ_CHECK(outcome.MatchStart == 1 && outcome.MatchLength == 5);
    }
    return;
  }
  FUZZ_CHECK(!failed);
  if (text.empty()) {
    FUZZ_CHECK(outcome.kind == EntryKind::Empty);
  } else if ((text[0] | 0x20) >= U'a' && (text[0] | 0x20) <= U'z') {
    FUZZ_CHECK(outcome.kind == EntryKind::NameQuery);
    FUZZ_CHECK(outcome.SectionKey == (text[0] & ~char32_t{0x20}));
    FUZZ_CHECK(outcome.MatchPattern == ExpectedNamePattern(text));
    FUZZ_CHECK(outcome.MatchStart == 6);
    FUZZ_CHECK(outcome.MatchLength == static_cast<int16_t>(text.size()));
  } else {
    FUZZ_CHECK(outcome.kind == EntryKind::Rejected);
  }
}

// Rows as the raw bytes give them. A row may also end at its first U+0000:
// bytes past the end of the file read as 0 but are not the record's, and a
// list that ends the text there, as a list box with C strings does, is right too.
bool SameRows(const std::vector<std::u32string>& actual,
              const std::vector<std::u32string>& expected) {
  if (actual.size() != expected.size()) return false;
  for (size_t i = 0; i < actual.size(); ++i) {
    const std::u32string& full = expected[i];
    if (actual[i] != full && actual[i] != full.substr(0, full.find(U'\0'))) return false;
  }
  return true;
}

std::vector<std::u32string> RowsFrom(const RecordingList& list, size_t first) {
  return {list.rows.begin() + static_cast<std::ptrdiff_t>(first), list.rows.end()};
}

}  // namespace
}  // namespace vexo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexo;
  using namespace vexo::fuzz;

  FuzzInput in(data, size);
  const uint8_t flags = in.Byte();
  const auto rowCapacity = static_cast<int16_t>(in.U16() % (kMaxRowCapacity + 1));
  const std::u32string text = FromUtf8Lenient(in.Bytes(in.Byte()));
  const std::string bytes = DataFileFrom(in.Rest(), flags & 1);
  const NumberFormat format = (flags & 2) ? NumberFormat{U',', U'.'} : NumberFormat{};
  const int continuations = (flags >> 2) & 3;

  const RawFile file(bytes);
  ListFileReader reader;
  // Read from memory through the same File interface as a file on disk: no
  // system call per input.
  reader.Open(std::make_unique<MemoryFile>(bytes));

  EntryOutcome outcome;
  bool classifyFailed = false;
  try {
    outcome = ClassifyEntry(text, reader, format);
  } catch (const VexoError&) {
    classifyFailed = true;
  }
  CheckClassification(text, outcome, classifyFailed, file, format);

  const bool query = !classifyFailed && (outcome.kind == EntryKind::PostcodeQuery ||
                                         outcome.kind == EntryKind::NameQuery);
  RecordingList list;
  SearchState state;
  state.RowCapacity = rowCapacity;
  bool listed = false;
  std::vector<std::u32string> firstBatch;
  if (query) {
    state.MatchPattern = outcome.MatchPattern;
    state.MatchStart = outcome.MatchStart;
    state.MatchLength = outcome.MatchLength;
    const PredictedBatch expected = PredictStart(file, state, outcome.SectionKey);
    bool threw = false;
    try {
      StartSearch(state, reader, list, outcome.SectionKey);
    } catch (const VexoError&) {
      threw = true;
    }
    // Rows appended before a failure stay, so they are compared either way.
    FUZZ_CHECK(SameRows(list.rows, expected.rows));
    FUZZ_CHECK(list.rows.size() <= static_cast<size_t>(rowCapacity));
    FUZZ_CHECK(threw == (expected.fails || expected.rows.empty()));
    if (!threw) {
      FUZZ_CHECK(state.NextPos == expected.nextPos);
      FUZZ_CHECK(state.PendingLen == expected.pendingLen);
      FUZZ_CHECK(list.selected == 0);
    }
    listed = !threw;
    firstBatch = list.rows;

    for (int i = 0; i < continuations; ++i) {
      const SearchState before = state;
      const size_t had = list.rows.size();
      const bool ok = ContinueSearch(state, reader, list);
      if (before.PendingLen == 0) {
        FUZZ_CHECK(ok && list.rows.size() == had && state.NextPos == before.NextPos);
        continue;
      }
      const PredictedBatch more = PredictFill(file, before, rowCapacity + 1, 1000);
      FUZZ_CHECK(SameRows(RowsFrom(list, had), more.rows));
      FUZZ_CHECK(list.rows.size() - had <= static_cast<size_t>(std::max(0, 1000 - rowCapacity)));
      FUZZ_CHECK(ok == !more.fails);
      if (ok) {
        FUZZ_CHECK(state.NextPos == more.nextPos);
        FUZZ_CHECK(state.PendingLen == more.pendingLen);
      } else {
        FUZZ_CHECK(state.PendingLen == 0);
      }
    }
  }

  // The window's path through LookUpEntry must agree with the steps above and
  // never throw.
  RecordingList windowList;
  windowList.rows = {U"earlier row"};
  SearchState windowState;
  windowState.RowCapacity = rowCapacity;
  const LookupOutcome looked = LookUpEntry(text, windowState, reader, windowList, format);
  if (classifyFailed || (!query && outcome.kind == EntryKind::Rejected)) {
    FUZZ_CHECK(looked.result == LookupResult::Rejected);
  } else if (outcome.kind == EntryKind::IncompleteNumber) {
    FUZZ_CHECK(looked.result == LookupResult::Nothing);
    FUZZ_CHECK(windowList.rows.size() == 1);
  } else if (outcome.kind == EntryKind::Empty) {
    FUZZ_CHECK(looked.result == LookupResult::Cleared);
    FUZZ_CHECK(windowList.rows.empty() && windowState.PendingLen == 0);
  } else {
    FUZZ_CHECK(looked.result == (listed ? LookupResult::Listed : LookupResult::Rejected));
    FUZZ_CHECK(windowList.rows == firstBatch);
    // A failed search must not leave its scan pending for a later continuation.
    if (!listed) FUZZ_CHECK(!looked.reason.empty() && windowState.PendingLen == 0);
  }
  return 0;
}
