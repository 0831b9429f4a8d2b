#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/File.h"

namespace vexo {

// Reads the postcode list file by position (counted from 1). The file is opened
// once, read-only, and held until the object dies. Reads go through the
// platform's File (never a mapping), so a file that another program truncates
// or rewrites while we hold it never crashes us: bytes beyond the end read as 0.
//
// Reads are served from a small read-ahead buffer, which BeginAction() drops:
// each user action (a classification, a new search, a continuation) starts with
// it, so that every action sees the file as it is on disk at that moment.
class ListFileReader {
 public:
  ListFileReader() = default;
  ~ListFileReader();
  ListFileReader(const ListFileReader&) = delete;
  ListFileReader& operator=(const ListFileReader&) = delete;
  ListFileReader(ListFileReader&& other) noexcept;
  ListFileReader& operator=(ListFileReader&& other) noexcept;

  // The data file beside the running executable: its directory (links
  // resolved), one separator, its base name and ".lst".
  static std::string DataFilePath();
  // The running executable, links resolved; empty when the system cannot tell.
  static std::string ExecutablePath();
  // The same rule for a given directory and executable file name; a directory
  // that already ends with the separator gets no second one.
  static std::string DataFilePathFor(std::string_view directory, std::string_view executableName);

  // True only for an ordinary file that is not hidden (IsVisibleOrdinaryFile).
  static bool Exists(const std::string& path);

  // Opens read-only; throws VexoError (OpenFailed) naming the file and the reason.
  void Open(const std::string& path);
  // Reads from a file opened elsewhere (a MemoryFile in tests and fuzzing).
  void Open(std::unique_ptr<File> file);
  bool IsOpen() const { return file_ != nullptr; }

  // Throw VexoError for a position below 1 (or a read the system refuses).
  uint8_t ReadByte(int32_t pos) const;
  int32_t ReadInt32(int32_t pos) const;
  // The 48 bytes from pos, each decoded as Windows-1252.
  std::u32string ReadBlock(int32_t pos) const;
  // The raw bytes from pos; bytes beyond the end of the file are 0.
  void ReadBytes(int32_t pos, unsigned char* out, int count) const;

  // Forgets the read-ahead: the next read goes to the file.
  void BeginAction() const;

 private:
  // Checks a read of `count` bytes at pos, fills the read-ahead where it does
  // not hold them, and returns where they start in it.
  size_t Buffered(int32_t pos, size_t count) const;
  void Fill(int64_t offset) const;

  std::unique_ptr<File> file_;
  // The read-ahead: bufferLength_ bytes of the file from offset bufferStart_,
  // of which the first bufferHeld_ were in the file at the last Fill; the
  // others lay beyond its end and read as 0. Nothing when bufferLength_ is 0.
  mutable std::vector<unsigned char> buffer_;  // only grows: no clearing per action
  mutable int64_t bufferStart_ = 0;
  mutable size_t bufferLength_ = 0;
  mutable size_t bufferHeld_ = 0;
  mutable size_t nextReadAhead_ = 0;  // length of the next Fill
};

}  // namespace vexo
