#include "search/ClassifyEntry.h"

#include <cmath>
#include <limits>
#include <string>

#include "data/ListFileFormat.h"
#include "data/ListFileReader.h"
#include "data/VexoError.h"
#include "data/CaseMapping.h"
#include "search/NamePattern.h"
#include "search/RoundHalfToEven.h"

namespace vexo {
namespace {

// x - 999 rounded to the nearest integer, ties to even; outside 32 bits it fails.
int32_t KeyTablePosition(double x) {
  const double position = x - (format::kFirstPostcode - 1);
  if (std::isnan(position)) throw VexoError(ErrorCause::NumberOutOfRange, "not a number");
  const double rounded = RoundHalfToEven(position);
  if (rounded < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<int32_t>::max()))
    throw VexoError(ErrorCause::NumberOutOfRange, "number out of the 32-bit range");
  return static_cast<int32_t>(rounded);
}

constexpr size_t kMaxNameLength = std::numeric_limits<int16_t>::max();

}  // namespace

EntryOutcome ClassifyEntry(std::u32string_view text, const ListFileReader& reader,
                           const NumberFormat& format) {
  EntryOutcome outcome;
  if (const auto value = ParseNumber(text, format)) {
    outcome.Numeric = true;
    if (text.size() != 4) {
      outcome.kind = EntryKind::IncompleteNumber;
      return outcome;
    }
    const int32_t position = KeyTablePosition(*value);
    // Beyond the key table (only "1E04" and the like get there) no postcode exists.
    if (position > format::kKeyTableSize) {
      outcome.kind = EntryKind::Rejected;
      return outcome;
    }
    reader.BeginAction();
    const uint8_t key = reader.ReadByte(position);
    if (key == format::kNoSuchPostcode) {
      outcome.kind = EntryKind::Rejected;
      return outcome;
    }
    outcome.kind = EntryKind::PostcodeQuery;
    outcome.SectionKey = key;
    outcome.MatchPattern = std::u32string(text) + U' ';
    outcome.MatchStart = 1;
    outcome.MatchLength = 5;
    return outcome;
  }
  if (text.empty()) {
    outcome.kind = EntryKind::Empty;
    return outcome;
  }
  const char32_t first = ToUpper1252(text.front());
  if (first < U'A' || first > U'Z') {
    outcome.kind = EntryKind::Rejected;
    return outcome;
  }
  if (text.size() > kMaxNameLength) throw VexoError(ErrorCause::TooLong, "name query longer than 32767 characters");
  outcome.kind = EntryKind::NameQuery;
  outcome.SectionKey = static_cast<uint8_t>(first);
  outcome.MatchPattern = BuildNamePattern(text);
  outcome.MatchStart = 6;
  outcome.MatchLength = static_cast<int16_t>(text.size());
  return outcome;
}

}  // namespace vexo
