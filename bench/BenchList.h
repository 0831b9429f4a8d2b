#pragma once

#include <string>

namespace vexo::bench {

// The data file that the benchmarks search, and where it came from.
struct BenchList {
  std::string bytes;
  std::string origin;
};

// Built from bpost's list when $VEXO_SHARED_DATA/zipcodes_num_fr.csv exists,
// otherwise a synthetic file of the same shape.
BenchList MakeBenchList();

// About 3,000 records: 26 letter sections and postcode sections of a few dozen
// records, with names of typical length. The same bytes on every run.
std::string SyntheticListFile();

}  // namespace vexo::bench
