// Data files that are broken, or that change under the open reader: the search
// ends in a rejection or lists rows the file holds, and never crashes. The
// files are held in memory, read through the same File interface as a file
// on disk; only the replacement of a file by another goes through the disk.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/ListFileReader.h"
#include "data/MemoryFile.h"
#include "data/Utf8.h"
#include "search/Lookup.h"
#include "search/NumberFormat.h"
#include "search/QueryRun.h"
#include "search/Scan.h"
#include "search/VectorResultList.h"
#include "support/CrowdedList.h"
#include "support/ListFileBuilder.h"
#include "support/TempDir.h"

namespace vexo {
namespace {

using test::ListFileBuilder;

struct Looked {
  LookupOutcome outcome;
  VectorResultList list;
  SearchState state;
};

Looked LookUp(const ListFileReader& reader, std::u32string_view text, int16_t rowCapacity = 20) {
  Looked looked;
  looked.state.RowCapacity = rowCapacity;
  looked.outcome = LookUpEntry(text, looked.state, reader, looked.list, NumberFormat{});
  return looked;
}

ListFileReader OpenReader(const std::string& path) {
  ListFileReader reader;
  reader.Open(path);
  return reader;
}

// A reader of `bytes` in memory; `file` (when given) is left pointing at them,
// so that a test can rewrite the file in place while the reader holds it.
ListFileReader OpenInMemory(std::string bytes, MemoryFile** file = nullptr) {
  auto memory = std::make_unique<MemoryFile>(std::move(bytes));
  if (file != nullptr) *file = memory.get();
  ListFileReader reader;
  reader.Open(std::move(memory));
  return reader;
}

const std::vector<std::string> kSectionA = {"1000 Aalst", "2000 Antwerpen", "4430 Ans"};

TEST(HostileFile, TruncatedWhileOpenReadsZerosAndFailsCleanly) {
  const std::string bytes = ListFileBuilder().Key(2000, 'A').Section('A', kSectionA).Bytes();
  MemoryFile* file = nullptr;
  const ListFileReader reader = OpenInMemory(bytes, &file);
  ASSERT_EQ(LookUp(reader, U"An").outcome.result, LookupResult::Listed);

  // Cut just after the first record: the rest of the section reads as zeros,
  // which end it, so only the record still held is listed.
  const auto sectionA = bytes.size() - 1 - (1 + 10) - (1 + 14) - (1 + 8);
  file->Bytes().resize(sectionA + 1 + 10);
  const Looked cut = LookUp(reader, U"A");
  EXPECT_EQ(cut.outcome.result, LookupResult::Listed);
  EXPECT_EQ(cut.list.Rows(), std::vector<std::u32string>{U"1000 Aalst"});
  EXPECT_EQ(LookUp(reader, U"2000").outcome.result, LookupResult::Rejected);

  // Cut inside the section table, then to nothing: every search is rejected.
  for (const size_t size : {9010u, 0u}) {
    file->Bytes().resize(size);
    for (const std::u32string_view text : {U"A", U"2000", U"Ans"})
      EXPECT_EQ(LookUp(reader, text).outcome.result, LookupResult::Rejected) << size;
  }
}

TEST(HostileFile, TruncatedDuringAPendingScanEndsTheContinuation) {
  std::vector<std::string> many;
  for (int i = 0; i < 30; ++i) many.push_back("1000 Aalst " + std::to_string(i));
  MemoryFile* file = nullptr;
  const ListFileReader reader = OpenInMemory(ListFileBuilder().Section('A', many).Bytes(), &file);
  Looked looked = LookUp(reader, U"Aalst", 10);
  ASSERT_EQ(looked.list.Rows().size(), 10u);
  ASSERT_NE(looked.state.PendingLen, 0);

  file->Bytes().clear();
  EXPECT_TRUE(ContinueSearch(looked.state, reader, looked.list));
  EXPECT_EQ(looked.list.Rows().size(), 10u);
  EXPECT_EQ(looked.state.PendingLen, 0);
}

TEST(HostileFile, ReplacedWhileOpenKeepsReadingTheOldFile) {
  test::TempDir dir;
  const std::string path =
      dir.Write("Vexo.lst", ListFileBuilder().Section('A', {"1000 Aalst"}).Bytes());
  const ListFileReader reader = OpenReader(path);

  const std::string replacement =
      dir.Write("new.lst", ListFileBuilder().Section('A', {"2000 Antwerpen", "4430 Ans"}).Bytes());
  test::ReplaceOpenFile(replacement, path);

  const Looked looked = LookUp(reader, U"A");
  EXPECT_EQ(looked.outcome.result, LookupResult::Listed);
  EXPECT_EQ(looked.list.Rows(), std::vector<std::u32string>{U"1000 Aalst"});
  EXPECT_EQ(LookUp(OpenReader(path), U"A").list.Rows().size(), 2u);
}

TEST(HostileFile, SectionOffsetsOutsideTheSections) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  struct Case {
    const char* what;
    int32_t offset;
  };
  const Case cases[] = {
      {"before the start", -1},
      {"far before the start", std::numeric_limits<int32_t>::min()},
      {"inside the key table", 100},
      {"at the section table", 9000},
      {"past the end of the file", 1'000'000},
      {"at the last 32-bit position", kMax - 1},
      {"one past the 32-bit range", kMax},
  };
  for (const Case& c : cases) {
    const ListFileReader reader = OpenInMemory(ListFileBuilder()
                                                   .Key(1000, 'B')
                                                   .Section('B', {"1000 Brussel"})
                                                   .SectionOffset('B', c.offset)
                                                   .Bytes());
    for (const std::u32string_view text : {U"B", U"1000"}) {
      const Looked looked = LookUp(reader, text);
      EXPECT_EQ(looked.outcome.result, LookupResult::Rejected) << c.what;
      EXPECT_TRUE(looked.list.Rows().empty()) << c.what;
      EXPECT_EQ(looked.state.PendingLen, 0) << c.what;
    }
  }
}

// A key byte below 65 indexes the section table below its start, inside the
// key table, whose bytes then serve as the section's offset.
TEST(HostileFile, KeyBytesBelow65) {
  for (const uint8_t key : {uint8_t{0}, uint8_t{1}, uint8_t{10}, uint8_t{31}, uint8_t{64}}) {
    ListFileBuilder file;
    file.Key(1000, key).Section('A', {"1000 Aalst"});
    const ListFileReader reader = OpenInMemory(file.Bytes());
    const Looked looked = LookUp(reader, U"1000");
    EXPECT_EQ(looked.outcome.result, LookupResult::Rejected) << int{key};
    EXPECT_TRUE(looked.list.Rows().empty()) << int{key};
  }

  // The four bytes that key 64 reads as its offset are the key bytes of 9996
  // to 9999; pointed at the real section, the search finds its records.
  std::string bytes = ListFileBuilder().Key(1000, 64).Section('A', {"1000 Aalst"}).Bytes();
  const auto sectionA = static_cast<uint32_t>(bytes.size() - (1 + 10) - 1);
  for (size_t i = 0; i < 4; ++i) bytes[8996 + i] = static_cast<char>((sectionA >> (8 * i)) & 0xFF);
  const ListFileReader reader = OpenInMemory(bytes);
  const Looked looked = LookUp(reader, U"1000");
  EXPECT_EQ(looked.outcome.result, LookupResult::Listed);
  EXPECT_EQ(looked.list.Rows(), std::vector<std::u32string>{U"1000 Aalst"});
}

TEST(HostileFile, SectionWithoutTerminatorEndsAtTheEndOfTheFile) {
  std::string records;
  for (const auto& text : kSectionA) records += ListFileBuilder::Record(text);
  // The last record claims more bytes than the file has left.
  records += std::string(1, '\x30') + "9000 Aartselaar";
  const ListFileReader reader = OpenInMemory(ListFileBuilder().RawSection('A', records).Bytes());

  Looked looked = LookUp(reader, U"A", 2);
  ASSERT_EQ(looked.outcome.result, LookupResult::Listed);
  EXPECT_TRUE(ContinueSearch(looked.state, reader, looked.list));
  ASSERT_EQ(looked.list.Rows().size(), 4u);
  EXPECT_EQ(looked.list.Rows()[2], U"4430 Ans");
  EXPECT_EQ(looked.list.Rows()[3].substr(0, 15), U"9000 Aartselaar");
  EXPECT_LE(looked.list.Rows()[3].size(), 48u);
  EXPECT_EQ(looked.state.PendingLen, 0);
}

// The bytes past the end of the file read as 0, but they are not the record's:
// the row shows only what the file holds.
TEST(HostileFile, RecordCutByTheEndOfTheFileListsOnlyWhatTheFileHolds) {
  const std::string cut = std::string(1, '\x14') + "1000 Aalst";  // claims 20 bytes, holds 10
  const ListFileReader reader = OpenInMemory(ListFileBuilder().RawSection('A', cut).Bytes());
  const Looked looked = LookUp(reader, U"Aa");
  EXPECT_EQ(looked.outcome.result, LookupResult::Listed);
  EXPECT_EQ(looked.list.Rows(), std::vector<std::u32string>{U"1000 Aalst"});
}

// A file in memory that counts the bytes it hands out.
class CountingFile : public MemoryFile {
 public:
  using MemoryFile::MemoryFile;
  size_t ReadAt(int64_t offset, unsigned char* out, size_t length) const override {
    const size_t count = MemoryFile::ReadAt(offset, out, length);
    bytesRead += count;
    return count;
  }
  mutable size_t bytesRead = 0;
};

// However many keys name one section, or start inside it, a lookup reads the
// section once: the key byte, the table entry, then the records up to the
// closing 0, continuations included, and never the file once per key.
TEST(HostileFile, ALookupReadsItsSectionOnceHoweverManyKeysShareIt) {
  for (const auto starts : {test::CrowdedStarts::Shared, test::CrowdedStarts::Staggered}) {
    auto counting = std::make_unique<CountingFile>(
        test::CrowdedListFile(test::kCrowdedListBytes, starts));
    CountingFile& file = *counting;
    const size_t size = file.Bytes().size();
    ListFileReader reader;
    reader.Open(std::move(counting));
    // 9999 has a key but no record: the whole section is read in vain.
    const std::vector<std::pair<std::u32string, LookupResult>> lookups = {
        {U"a", LookupResult::Listed},
        {U"b*", LookupResult::Listed},
        {U"5000", LookupResult::Listed},
        {U"9999", LookupResult::Rejected}};
    for (const auto& [text, result] : lookups) {
      file.bytesRead = 0;
      const QueryRun run = RunQuery(text, reader, NumberFormat{}, QueryBatches{});
      EXPECT_EQ(run.outcome.result, result) << ToUtf8(text);
      EXPECT_FALSE(run.continuationFailed);
      // The file once (its start holds the key byte and the table entry),
      // with some overlap where a read-ahead begins again.
      EXPECT_LE(file.bytesRead, size + size / 4) << ToUtf8(text);
    }
  }
}

}  // namespace
}  // namespace vexo
