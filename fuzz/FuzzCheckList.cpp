// Fuzz target: arbitrary bytes (up to 64 KB) as a data file for CheckListFile,
// the check behind `vexo-mklst --check`. Beyond no crash and no hang:
// - sound exactly when no problem is listed, and every problem says something;
// - a file called sound is well formed by a walk of its own (WellFormed.h);
// - the work and the report grow with the file, not with the keys that share
//   its sections: every record is gone over three times (read, keys handed
//   on, checked), no two records start at the same byte, and there are at
//   most three problems per record besides one per postcode and one per key.
//   Records may overlap: a section can start inside another section's
//   record, so a file can hold nearly one record per byte.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "WellFormed.h"
#include "builder/ListFileCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexo;
  if (size > 64 * 1024) return -1;  // not added to the corpus
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const builder::CheckReport report = builder::CheckListFile(bytes);

  FUZZ_CHECK(report.sound == report.problems.empty());
  for (const std::string& problem : report.problems) FUZZ_CHECK(!problem.empty());

  const auto records = static_cast<int64_t>(report.records);
  FUZZ_CHECK(records >= 0 && records <= static_cast<int64_t>(size));
  FUZZ_CHECK(report.recordVisits <= 3 * records);
  FUZZ_CHECK(static_cast<int64_t>(report.problems.size()) <= 3 * records + 9000 + 256 + 1);
  FUZZ_CHECK(report.sections >= 0 && report.sections <= 255 - 65 + 1);
  FUZZ_CHECK(report.largestSectionRecords <= report.records);
  FUZZ_CHECK(report.largestPostcodeSectionRecords <= report.largestSectionRecords);
  FUZZ_CHECK(report.postcodes >= 0 && report.postcodes <= 9000);

  if (report.sound) fuzz::CheckWellFormed(bytes);
  return 0;
}
