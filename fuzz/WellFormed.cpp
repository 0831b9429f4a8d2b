#include "WellFormed.h"

#include <cstdint>
#include <vector>

#include "FuzzCheck.h"
#include "ReferenceScan.h"

namespace vexo::fuzz {
namespace {

constexpr int64_t kSectionTable = 9001;

}  // namespace

void CheckWellFormed(const std::string& bytes) {
  const RawFile file(bytes);
  const auto size = static_cast<int64_t>(bytes.size());
  int highestKey = 90;
  for (int64_t pos = 1; pos <= 9000; ++pos) {
    const uint8_t key = file.At(pos);
    FUZZ_CHECK(key == 32 || key >= 65);
    if (key != 32 && key > highestKey) highestKey = key;
  }
  const int64_t tableEnd = kSectionTable + 4 * (highestKey - 64);
  FUZZ_CHECK(size >= tableEnd - 1);

  std::vector<std::vector<std::string>> sections(256);
  for (int key = 65; key <= highestKey; ++key) {
    const int64_t start = int64_t{file.Int32At(kSectionTable + 4 * (key - 65))} + 1;
    FUZZ_CHECK(start >= tableEnd && start <= size);
    int64_t pos = start;
    while (file.At(pos) != 0) {
      const uint8_t length = file.At(pos);
      FUZZ_CHECK(pos + length < size);  // the text and at least the next length byte
      sections[static_cast<size_t>(key)].push_back(bytes.substr(static_cast<size_t>(pos), length));
      pos += 1 + length;
    }
  }
  for (int postcode = 1000; postcode <= 9999; ++postcode) {
    const uint8_t key = file.At(postcode - 999);
    if (key == 32) continue;
    const std::string prefix = std::to_string(postcode) + " ";
    bool found = false;
    for (const std::string& record : sections[key]) found = found || record.starts_with(prefix);
    FUZZ_CHECK(found);
  }
}

}  // namespace vexo::fuzz
