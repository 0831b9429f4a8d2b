#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Building a postcode list file from postcode lists (bpost's CSV editions or the
// project's own CSV), and checking any list file. Shared by vexo-mklst, the
// tests, the benchmarks and the fuzz targets.
namespace vexo::builder {

// A bad input: the message names the file and the line ("file:line: reason").
class BuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An input that cannot be read at all (missing, a directory, no permission).
class UnreadableInput : public BuildError {
 public:
  using BuildError::BuildError;
};

struct InputFile {
  std::string name;   // shown in messages
  std::string bytes;  // the file's content, UTF-8 or Windows-1252
};

struct BuildResult {
  std::string bytes;                  // the complete data file
  std::vector<std::string> warnings;  // "file:line: ..." for kept but notable lines
};

struct BuildOptions {
  // Marks the file as the sample that ships with the program (format::kSampleMark).
  bool sample = false;
};

// Throws BuildError for any bad input; never returns a half-built file.
BuildResult BuildListFile(const std::vector<InputFile>& inputs, const BuildOptions& options = {});

// Reads the files, then builds; an unreadable file is an UnreadableInput.
BuildResult BuildListFileFromPaths(const std::vector<std::string>& paths,
                                   const BuildOptions& options = {});

// The whole content of an ordinary file; throws UnreadableInput.
std::string ReadInputFile(const std::string& path);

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
