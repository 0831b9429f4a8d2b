#include "search/QueryRun.h"

#include "search/Scan.h"
#include "search/SearchState.h"
#include "search/VectorResultList.h"

namespace vexo {
namespace {

// Any first batch below 1000 reaches every row through continuations, since
// each continuation then has room for at least one more row.
constexpr int16_t kScrollingRowCapacity = 20;

}  // namespace

QueryOutcome RunQuery(std::u32string_view text, const ListFileReader& reader,
                      const NumberFormat& format, const QueryBatches& batches, ResultList& list) {
  SearchState state;
  state.RowCapacity = batches.rowCapacity.value_or(kScrollingRowCapacity);
  QueryOutcome run;
  run.outcome = LookUpEntry(text, state, reader, list, format);
  if (run.outcome.result == LookupResult::Listed) {
    if (batches.rowCapacity) {
      for (int i = 0; i < batches.continuations && state.PendingLen != 0; ++i)
        if (!ContinueSearch(state, reader, list)) run.continuationFailed = true;
    } else {
      while (state.PendingLen != 0)
        if (!ContinueSearch(state, reader, list)) run.continuationFailed = true;
    }
  }
  return run;
}

QueryRun RunQuery(std::u32string_view text, const ListFileReader& reader,
                  const NumberFormat& format, const QueryBatches& batches) {
  VectorResultList list;
  const QueryOutcome outcome = RunQuery(text, reader, format, batches, list);
  return {outcome.outcome, list.Rows(), outcome.continuationFailed};
}

}  // namespace vexo
