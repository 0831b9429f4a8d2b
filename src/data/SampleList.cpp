#include "data/SampleList.h"

#include <algorithm>
#include <array>

#include "data/ListFileFormat.h"
#include "data/VexoError.h"

namespace vexo {

bool IsSampleList(const ListFileReader& reader) {
  try {
    reader.BeginAction();
    // The section table reaches up to the highest key in use: the letters at
    // least, and every key that the key table names.
    int highestKey = format::kLastLetterKey;
    for (int postcode = format::kFirstPostcode; postcode <= format::kLastPostcode; ++postcode) {
      const int key = reader.ReadByte(format::KeyTablePos(postcode));
      if (key != format::kNoSuchPostcode) highestKey = std::max(highestKey, key);
    }
    const auto markPos = static_cast<int32_t>(format::SectionTablePos(highestKey + 1));
    std::array<unsigned char, format::kSampleMark.size()> bytes{};
    reader.ReadBytes(markPos, bytes.data(), static_cast<int>(bytes.size()));
    return std::equal(bytes.begin(), bytes.end(), format::kSampleMark.begin(),
                      [](unsigned char byte, char mark) { return byte == static_cast<unsigned char>(mark); });
  } catch (const VexoError&) {
    return false;
  }
}

}  // namespace vexo
