#include "support/CrowdedList.h"

#include <algorithm>
#include <cstdint>

#include "support/ListFileBuilder.h"

namespace vexo::test {

std::string CrowdedListFile(size_t bytes, CrowdedStarts starts) {
  constexpr int kFirstPostcodeKey = 91;
  constexpr int kLastKey = 255;
  constexpr int kPostcodeKeys = kLastKey - kFirstPostcodeKey + 1;
  ListFileBuilder list;
  for (int postcode = 1000; postcode <= 9999; ++postcode)
    list.Key(postcode, static_cast<uint8_t>(kFirstPostcodeKey + (postcode - 1000) % kPostcodeKeys));
  // The tables (9000 key bytes, a 4-byte offset for each key from 65 to 255)
  // and the empty section that ListFileBuilder writes for keys without one.
  const size_t tables = 9000 + 4 * (kLastKey - 64) + 1;
  constexpr int kKeys = kLastKey - 65 + 1;
  constexpr char kOverlappingLength = static_cast<char>(kKeys - 1);
  std::string section;
  if (starts == CrowdedStarts::Overlapping) {
    section.assign(bytes > tables + 1 ? bytes - tables - 1 : 0, kOverlappingLength);
  } else {
    for (int i = 0; tables + section.size() + 8 <= bytes; ++i)
      section += ListFileBuilder::Record(std::to_string(1000 + i % 9000) + " " +
                                         static_cast<char>('A' + i % 26));
  }
  section.push_back('\0');
  list.RawSection(kLastKey, section);
  std::string file = list.Bytes();

  // Every key's offset from the one of the last key, where ListFileBuilder put the section.
  auto entry = [](int key) { return 9000 + 4 * static_cast<size_t>(key - 65); };
  uint32_t start = 0;
  for (size_t i = 0; i < 4; ++i)
    start |= uint32_t{static_cast<uint8_t>(file[entry(kLastKey) + i])} << (8 * i);
  constexpr size_t kRecordBytes = 7;  // length byte and "NNNN X"
  const size_t records = section.size() / kRecordBytes;
  for (int key = 65; key <= kLastKey; ++key) {
    const auto further = static_cast<size_t>(key - 65);
    size_t skipped = 0;  // bytes into the section
    if (starts == CrowdedStarts::Staggered) skipped = std::min(further, records) * kRecordBytes;
    if (starts == CrowdedStarts::Overlapping) skipped = std::min(further, section.size() - 1);
    const auto offset = static_cast<uint32_t>(start + skipped);
    for (size_t i = 0; i < 4; ++i)
      file[entry(key) + i] = static_cast<char>((offset >> (8 * i)) & 0xFF);
  }
  return file;
}

}  // namespace vexo::test
