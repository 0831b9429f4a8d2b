#pragma once

#include <memory>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

// Building a postcode list file from postcode lists (bpost's workbooks and CSV
// editions, or the project's own CSV). Shared by the window, vexo-mklst, the
// tests, the benchmarks and the fuzz targets; ListFileCheck.h checks the
// result.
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

// A build that was asked to stop before it was done: no fault of the inputs.
class BuildStopped : public std::runtime_error {
 public:
  BuildStopped() : std::runtime_error("gestopt") {}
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

// One list built from inputs added one at a time: an input's rows become
// localities as they are read and merge at once with those before, so that
// the list's own localities are held (limits::kMaxLocalities at most), never
// an input's rows.
class ListBuilder {
 public:
  ListBuilder();
  ~ListBuilder();
  ListBuilder(const ListBuilder&) = delete;
  ListBuilder& operator=(const ListBuilder&) = delete;

  // Reads one more input; its bytes are not needed afterwards. Throws
  // BuildError for a bad input, and BuildStopped once `stop` asks for it (it
  // is looked at for every row).
  void Add(const InputFile& input, std::stop_token stop = {});
  // The data file of everything added. Throws BuildError, also when nothing
  // was added; never returns a half-built file.
  BuildResult Build(const BuildOptions& options = {}) const;

 private:
  struct Lists;
  std::unique_ptr<Lists> lists_;
};

// Throws BuildError for any bad input; never returns a half-built file.
BuildResult BuildListFile(const std::vector<InputFile>& inputs, const BuildOptions& options = {});

// Reads and adds the files one at a time, then builds; an unreadable file is
// an UnreadableInput.
BuildResult BuildListFileFromPaths(const std::vector<std::string>& paths,
                                   const BuildOptions& options = {});

// The whole content of an ordinary file; throws UnreadableInput, and
// BuildError for a file larger than limits::kMaxInputFileSize, which is refused
// from its size before a byte of it is read (ReadInputFile.cpp).
std::string ReadInputFile(const std::string& path);

}  // namespace vexo::builder
