#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/Lookup.h"
#include "search/NumberFormat.h"
#include "search/ResultList.h"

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

struct QueryOutcome {
  LookupOutcome outcome;
  bool continuationFailed = false;  // a later batch failed; the rows before it stay
};

// One entry text looked up on a fresh search state, with its batches loaded
// into `list` (which a search clears first). The list sees every row as it is
// found, so a list that prints its rows holds none of them.
QueryOutcome RunQuery(std::u32string_view text, const ListFileReader& reader,
                      const NumberFormat& format, const QueryBatches& batches, ResultList& list);

struct QueryRun {
  LookupOutcome outcome;
  std::vector<std::u32string> rows;  // the list's rows, in order
  bool continuationFailed = false;   // a later batch failed; the rows above stay
};

// The same, with the rows collected in a vector.
QueryRun RunQuery(std::u32string_view text, const ListFileReader& reader,
                  const NumberFormat& format, const QueryBatches& batches);

}  // namespace vexo
