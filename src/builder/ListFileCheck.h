#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Checking any list file: whether Vexo can read every record of it, and its
// figures. Shared by the window (a list before it is used), vexo-mklst
// (--check, and every list it writes), the tests and the fuzz targets.
namespace vexo::builder {

struct CheckReport {
  bool sound = false;
  std::vector<std::string> problems;  // each with the position it concerns
  int records = 0;
  int sections = 0;
  int largestSectionRecords = 0;
  int largestSectionKey = 0;
  int postcodes = 0;
  // The largest section that a postcode search scans (keys named by the key table).
  int largestPostcodeSectionRecords = 0;
  int largestPostcodeSectionKey = 0;
  bool sample = false;  // carries the sample's mark after the section table
  // Records read from the file plus records gone over by each later pass: the
  // check's work, which grows with the file and not with the keys that share
  // its sections (the tests hold it to that).
  int64_t recordVisits = 0;
};

CheckReport CheckListFile(const std::string& bytes);

// A section key as messages name it: 'A' to 'Z' for a letter section, else its number.
std::string SectionKeyName(int key);

}  // namespace vexo::builder
