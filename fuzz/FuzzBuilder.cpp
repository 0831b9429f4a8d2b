// Fuzz target: arbitrary CSV bytes into BuildListFile. The outcome is either a
// BuildError or a data file that CheckListFile calls sound and that a walk
// written here finds well formed: nothing in between, and no other exception.
//
// Input: a flag byte; with bit 0 set, a split byte cuts the rest into two input
// files (several lists build one data file), otherwise the rest is one file.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "ReferenceScan.h"
#include "builder/ListFileBuild.h"

namespace vexo::fuzz {
namespace {

constexpr int64_t kSectionTable = 9001;

// Every key in use points at a section that lies after the section table and
// ends with its 0 length byte inside the file; every postcode that has a key
// has a record in that section.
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

}  // namespace
}  // namespace vexo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexo;
  fuzz::FuzzInput in(data, size);
  const uint8_t flags = in.Byte();
  std::vector<builder::InputFile> inputs;
  if (flags & 1) {
    const uint8_t split = in.Byte();
    const std::string_view rest = in.Rest();
    const size_t cut = rest.size() * split / 256;
    inputs.push_back({"first.csv", std::string(rest.substr(0, cut))});
    inputs.push_back({"second.csv", std::string(rest.substr(cut))});
  } else {
    inputs.push_back({"input.csv", std::string(in.Rest())});
  }

  builder::BuildResult built;
  try {
    built = builder::BuildListFile(inputs);
  } catch (const builder::BuildError& error) {
    FUZZ_CHECK(error.what()[0] != '\0');
    return 0;
  }
  const builder::CheckReport report = builder::CheckListFile(built.bytes);
  if (!report.sound) {
    for (const auto& problem : report.problems) std::fprintf(stderr, "%s\n", problem.c_str());
  }
  FUZZ_CHECK(report.sound);
  fuzz::CheckWellFormed(built.bytes);
  return 0;
}
