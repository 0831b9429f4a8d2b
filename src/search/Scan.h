#pragma once

#include <cstdint>

#include "search/ResultList.h"
#include "search/SearchState.h"

namespace vexo {

class ListFileReader;

// Clears the list, positions the scan at the start of the key's section, appends
// up to RowCapacity matching rows and selects the first. Throws VexoError on a
// failed read, an invalid pattern, or when nothing matched (the empty list
// cannot be selected); rows appended before a failure stay.
void StartSearch(SearchState& state, const ListFileReader& reader, ResultList& list, uint8_t key);

// Appends matching records while a record is pending and counter <= limit.
// StartSearch, FillList and ContinueSearch each begin a new read action, so
// each reads the file as it is on disk when it starts.
void FillList(SearchState& state, const ListFileReader& reader, ResultList& list, int16_t counter,
              int16_t limit);

// FillList(RowCapacity + 1, 1000) while a scan is pending. A failure ends the
// pending scan (PendingLen 0) and keeps the rows already listed; returns false then.
bool ContinueSearch(SearchState& state, const ListFileReader& reader, ResultList& list);

}  // namespace vexo
