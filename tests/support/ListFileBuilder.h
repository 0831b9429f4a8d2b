#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vexo::test {

// Writes tiny data files for tests: a key table (every postcode 32 unless set),
// a section table up to the highest key in use, and sections of records.
// Records are given in UTF-8 and stored in Windows-1252.
class ListFileBuilder {
 public:
  // The key byte of one postcode (1000 to 9999).
  ListFileBuilder& Key(int postcode, uint8_t key);
  // A section of records followed by its 0 length byte.
  ListFileBuilder& Section(uint8_t key, const std::vector<std::string>& utf8Records);
  // A section given byte for byte, with no terminator added.
  ListFileBuilder& RawSection(uint8_t key, std::string bytes);
  // Forces the section table entry of a key to a value (for broken files).
  ListFileBuilder& SectionOffset(uint8_t key, int32_t offset);
  // Bytes appended after all sections (for instance to end a file without a terminator).
  ListFileBuilder& Trailer(std::string bytes);

  // Keys without a section point at one shared empty section.
  std::string Bytes() const;

  // The Windows-1252 bytes of a UTF-8 text; throws for characters outside it.
  static std::string ToCp1252(const std::string& utf8);
  // One record: its length byte and its text.
  static std::string Record(const std::string& utf8);

 private:
  std::vector<uint8_t> keys_ = std::vector<uint8_t>(9000, 32);
  std::map<uint8_t, std::string> sections_;
  std::map<uint8_t, int32_t> forcedOffsets_;
  std::string trailer_;
};

// The small list that the end-to-end tests choose their rows from: a postcode
// with an accented name (7190), a name typed with an accent (Liè),
// Brussels, and a row of 48 characters (9572); the same on every desktop.
std::string EndToEndList();

// The list that the window tests of every toolkit search: three names under A,
// Brussels and Laken under B, and more rows of Gent than one batch holds.
inline constexpr int kWindowTestGentRows = 60;
ListFileBuilder WindowTestList();

}  // namespace vexo::test
