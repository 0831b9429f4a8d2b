#pragma once

#include <string>
#include <string_view>

#include "search/ClassifyEntry.h"
#include "search/NumberFormat.h"
#include "search/ResultList.h"
#include "search/SearchState.h"

namespace vexo {

class ListFileReader;

enum class LookupResult {
  Nothing,   // an incomplete number: the list is not touched
  Listed,    // a search listed rows and selected the first
  Cleared,   // the empty text: the list is cleared and no scan stays pending
  Rejected,  // the window beeps; `reason` says why, in Dutch
};

struct LookupOutcome {
  LookupResult result = LookupResult::Nothing;
  EntryKind kind = EntryKind::Empty;
  std::string reason;  // UTF-8, empty unless rejected
};

// One entry text handled as the window handles every change of its entry:
// classify it, store the match fields, start the search. Every failure becomes
// Rejected; a failure after the new match fields began to be stored also ends
// the pending scan, so no later continuation appends rows of a failed search.
LookupOutcome LookUpEntry(std::u32string_view text, SearchState& state, const ListFileReader& reader,
                          ResultList& list, const NumberFormat& format);

}  // namespace vexo
