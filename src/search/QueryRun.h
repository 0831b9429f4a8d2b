#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/Lookup.h"
#include "search/NumberFormat.h"

namespace vexo {

class ListFileReader;

// How many rows a lookup outside the window loads.
struct QueryBatches {
  // The first batch: RowCapacity of the new search. Nothing: every matching
  // row of the section, as if the user scrolled until nothing more loads.
  std::optional<int16_t> rowCapacity;
  // Continuations run after the first batch (only with rowCapacity).
  int continuations = 0;
};

struct QueryRun {
  LookupOutcome outcome;
  std::vector<std::u32string> rows;  // the list's rows, in order
  bool continuationFailed = false;   // a later batch failed; the rows above stay
};

// One entry text looked up on a fresh search state, with its batches loaded.
QueryRun RunQuery(std::u32string_view text, const ListFileReader& reader,
                  const NumberFormat& format, const QueryBatches& batches);

}  // namespace vexo
