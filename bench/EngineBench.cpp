// Costs of the lookups a user makes: a new search (first batch of 20 rows),
// scrolling a whole section to its end, and sweeps over every postcode and
// every two-letter prefix.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "BenchList.h"
#include "data/ListFileFormat.h"
#include "data/ListFileReader.h"
#include "search/Lookup.h"
#include "search/QueryRun.h"
#include "search/Scan.h"
#include "search/VectorResultList.h"

namespace vexo::bench {
namespace {

const NumberFormat kFormat{U'.', std::nullopt};

// The benchmark file, written once to a temporary file and held open.
struct OpenBenchList {
  OpenBenchList() {
    const BenchList list = MakeBenchList();
    origin = list.origin;
    char path[] = "/tmp/vexo-bench-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0 || ::write(fd, list.bytes.data(), list.bytes.size()) !=
                      static_cast<ssize_t>(list.bytes.size()))
      throw std::runtime_error("cannot write the benchmark file");
    ::close(fd);
    reader.Open(path);
    ::unlink(path);  // the open descriptor keeps it readable
    FindLargestSection(list.bytes.size());
  }

  // The section with most records, among the 26 letters and every key in use.
  void FindLargestSection(size_t fileSize) {
    int most = -1;
    for (int key = format::kFirstSectionKey; key <= 255; ++key) {
      const auto tablePos = static_cast<int32_t>(format::SectionTablePos(key));
      if (static_cast<size_t>(tablePos) + 3 > fileSize) break;
      int32_t pos = reader.ReadInt32(tablePos) + 1;
      if (pos < 1 || static_cast<size_t>(pos) > fileSize) continue;
      int records = 0;
      for (uint8_t len = reader.ReadByte(pos); len != 0; len = reader.ReadByte(pos)) {
        pos += len + 1;
        ++records;
      }
      if (records > most) {
        most = records;
        largestKey = key;
        largestRecords = records;
      }
    }
  }

  std::string origin;
  ListFileReader reader;
  int largestKey = 0;
  int largestRecords = 0;
};

OpenBenchList& List() {
  static OpenBenchList list;
  return list;
}

void NewSearch(benchmark::State& state, const std::u32string& text) {
  auto& list = List();
  SearchState search;
  search.RowCapacity = 20;
  VectorResultList rows;
  for (auto _ : state) {
    const LookupOutcome outcome = LookUpEntry(text, search, list.reader, rows, kFormat);
    benchmark::DoNotOptimize(outcome);
    if (outcome.result != LookupResult::Listed) state.SkipWithError("the entry lists nothing");
  }
  state.counters["rows"] = rows.Count();
}

// The user types the first letter of the largest section and scrolls until
// nothing more loads: a new search, then continuations to the section's end.
// A postcode section has no such entry; there every record is compared with "*".
void ScanLargestSection(benchmark::State& state) {
  auto& list = List();
  const bool letter = list.largestKey >= 'A' && list.largestKey <= 'Z';
  const std::u32string text(1, static_cast<char32_t>(list.largestKey + ('a' - 'A')));
  SearchState search;
  search.RowCapacity = 20;
  VectorResultList rows;
  for (auto _ : state) {
    if (letter) {
      LookUpEntry(text, search, list.reader, rows, kFormat);
    } else {
      search.MatchPattern = std::u32string(1, U'*');
      search.MatchStart = 1;
      search.MatchLength = 5;
      StartSearch(search, list.reader, rows, static_cast<uint8_t>(list.largestKey));
    }
    while (search.PendingLen != 0) ContinueSearch(search, list.reader, rows);
    benchmark::DoNotOptimize(rows.Count());
  }
  if (rows.Count() != list.largestRecords) state.SkipWithError("not every record was listed");
  state.counters["records"] = list.largestRecords;
  state.counters["key"] = list.largestKey;
  state.SetLabel(list.origin);
}

// Runs every entry of `texts` as a new search, as a user would one after another.
void SweepEntries(benchmark::State& state, const std::vector<std::u32string>& texts) {
  auto& list = List();
  SearchState search;
  search.RowCapacity = 20;
  VectorResultList rows;
  int listed = 0;
  for (auto _ : state) {
    listed = 0;
    for (const auto& text : texts)
      listed +=
          LookUpEntry(text, search, list.reader, rows, kFormat).result == LookupResult::Listed;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
  state.counters["listed"] = listed;
}

void SweepPostcodes(benchmark::State& state) {
  std::vector<std::u32string> texts;
  for (int postcode = 1000; postcode <= 9999; ++postcode) {
    const std::string digits = std::to_string(postcode);
    texts.emplace_back(digits.begin(), digits.end());
  }
  SweepEntries(state, texts);
}

void SweepTwoLetterPrefixes(benchmark::State& state) {
  std::vector<std::u32string> texts;
  for (char32_t first = U'a'; first <= U'z'; ++first)
    for (char32_t second = U'a'; second <= U'z'; ++second) texts.push_back({first, second});
  SweepEntries(state, texts);
}

void Register() {
  const std::pair<const char*, std::u32string> entries[] = {
      {"1000", U"1000"}, {"9000", U"9000"}, {"b", U"b"}, {"bru", U"bru"},
      {"sint", U"sint"}, {"s*e", U"s*e"},   {"h", U"h"},
  };
  for (const auto& [name, text] : entries)
    benchmark::RegisterBenchmark((std::string("NewSearch/") + name).c_str(), NewSearch, text)
        ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ScanLargestSection", ScanLargestSection)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("SweepPostcodes", SweepPostcodes)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SweepTwoLetterPrefixes", SweepTwoLetterPrefixes)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace vexo::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  vexo::bench::Register();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
