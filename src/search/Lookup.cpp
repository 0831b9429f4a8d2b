#include "search/Lookup.h"

#include "data/Utf8.h"
#include "data/VexoError.h"
#include "search/Scan.h"

namespace vexo {
namespace {

LookupOutcome Rejection(EntryKind kind, std::string reason) {
  return {LookupResult::Rejected, kind, std::move(reason)};
}

std::string NoSuchPostcode(std::u32string_view text) {
  return "geen postnummer " + ToUtf8(text);
}

// Why a search that was started did not end with a selected row.
std::string SearchFailure(const VexoError& error, const EntryOutcome& entry,
                          std::u32string_view text, const ResultList& list) {
  if (error.Cause() == ErrorCause::InvalidPattern) return "ongeldig zoekpatroon";
  if (list.Count() > 0) return "leesfout in het gegevensbestand";
  if (entry.kind == EntryKind::PostcodeQuery) return NoSuchPostcode(text);
  return "geen gemeente begint met \"" + ToUtf8(text) + "\"";
}

}  // namespace

LookupOutcome LookUpEntry(std::u32string_view text, SearchState& state,
                          const ListFileReader& reader, ResultList& list,
                          const NumberFormat& format) {
  EntryOutcome entry;
  try {
    entry = ClassifyEntry(text, reader, format);
  } catch (const VexoError& error) {
    // A name too long to compare, or a number whose key byte cannot be read.
    if (error.Cause() == ErrorCause::TooLong) return Rejection(EntryKind::NameQuery, "te lang");
    return Rejection(EntryKind::PostcodeQuery, NoSuchPostcode(text));
  }

  switch (entry.kind) {
    case EntryKind::IncompleteNumber:
      return {LookupResult::Nothing, entry.kind, {}};
    case EntryKind::Empty:
      // Nothing of an earlier search may come back into the emptied list.
      list.Clear();
      state.PendingLen = 0;
      return {LookupResult::Cleared, entry.kind, {}};
    case EntryKind::Rejected:
      if (entry.Numeric) return Rejection(entry.kind, NoSuchPostcode(text));
      return Rejection(entry.kind, "een naam begint met een letter A tot Z");
    case EntryKind::PostcodeQuery:
    case EntryKind::NameQuery:
      break;
  }

  state.MatchPattern = entry.MatchPattern;
  state.MatchStart = entry.MatchStart;
  state.MatchLength = entry.MatchLength;
  try {
    StartSearch(state, reader, list, entry.SectionKey);
  } catch (const VexoError& error) {
    state.PendingLen = 0;
    return Rejection(entry.kind, SearchFailure(error, entry, text, list));
  }
  return {LookupResult::Listed, entry.kind, {}};
}

}  // namespace vexo
