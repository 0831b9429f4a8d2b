// Fuzz target: MatchesPattern on an arbitrary pattern and subject. It must
// finish (libFuzzer's timeout catches a hang), throw VexoError exactly for the
// invalid patterns, and otherwise give the answer of ReferenceMatch, which reads
// the grammar independently.
//
// Input: the pattern's length in characters, then the characters of the
// pattern and of the subject: a byte below 0xFE is the code point of that
// value, 0xFE and two bytes a code point from U+0100, 0xFF and four bytes any
// 32-bit value.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "ReferencePattern.h"
#include "data/VexoError.h"
#include "search/NamePattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexo;
  fuzz::FuzzInput in(data, size);
  const size_t patternLength = in.Byte();
  std::u32string pattern;
  std::u32string subject;
  while (!in.Empty()) {
    const uint8_t lead = in.Byte();
    char32_t c = lead;
    if (lead == 0xFE) c = 0x100 + char32_t{in.U16()};
    if (lead == 0xFF) c = in.U32();
    (pattern.size() < patternLength ? pattern : subject).push_back(c);
  }

  const auto expected = fuzz::ReferenceMatch(subject, pattern);
  bool matched = false;
  try {
    matched = MatchesPattern(subject, pattern);
  } catch (const VexoError&) {
    FUZZ_CHECK(!expected.has_value());
    return 0;
  }
  FUZZ_CHECK(expected.has_value());
  FUZZ_CHECK(matched == *expected);
  return 0;
}
