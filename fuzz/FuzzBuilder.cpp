// Fuzz target: arbitrary CSV bytes into BuildListFile. The outcome is either a
// BuildError or a data file that CheckListFile calls sound and that a walk of
// its own (WellFormed.h) finds well formed: nothing in between, and no other
// exception.
//
// Input: a flag byte; with bit 0 set, a split byte cuts the rest into two input
// files (several lists build one data file), otherwise the rest is one file.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "WellFormed.h"
#include "builder/ListFileBuild.h"
#include "builder/ListFileCheck.h"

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
