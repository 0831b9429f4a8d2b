#pragma once

#include <cstddef>
#include <string>

namespace vexo::test {

// Where the keys' sections start in a crowded list.
enum class CrowdedStarts {
  Shared,     // every key at the start of the one section
  Staggered,  // key 65 at its start, each next key one record further in
  // Key 65 at its start, each next key one byte further in, and every byte of
  // the section 190: a record at any byte runs 190 bytes and the next starts
  // 191 on, so each of the 191 keys walks its own records and every byte
  // starts one. The records overlap, nearly one per byte, none with a postcode.
  Overlapping,
};

// A list file that makes a checker or a scanner that goes over a section once
// per key quadratic: every postcode 1000-9999 has a key byte (91 to 255 in
// turn), and every entry of the section table, the 26 letters included, points
// into one section that fills the rest of the file with short records
// ("NNNN X": postcodes from 1000 up, the names' letters running through A to
// Z; see Overlapping for the other kind), so it is full of problems. About
// `bytes` long (at least the tables).
std::string CrowdedListFile(size_t bytes, CrowdedStarts starts = CrowdedStarts::Shared);

// The size that the measuring script and the tests use: 58 KB.
inline constexpr size_t kCrowdedListBytes = 58 * 1024;

}  // namespace vexo::test
