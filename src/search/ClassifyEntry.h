#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "search/NumberFormat.h"

namespace vexo {

class ListFileReader;

enum class EntryKind { IncompleteNumber, PostcodeQuery, Empty, NameQuery, Rejected };

// What the entry text asks for. For the two query kinds the match fields and
// the section to scan are filled in; for the others they stay zero.
struct EntryOutcome {
  EntryKind kind = EntryKind::Empty;
  uint8_t SectionKey = 0;
  std::u32string MatchPattern;
  int16_t MatchStart = 0;
  int16_t MatchLength = 0;
  bool Numeric = false;  // the number parser accepted the text
};

// Throws VexoError when the key byte cannot be read (a position below 1, a value
// outside 32 bits) or when a name query is longer than 32767 characters.
EntryOutcome ClassifyEntry(std::u32string_view text, const ListFileReader& reader,
                           const NumberFormat& format);

}  // namespace vexo
