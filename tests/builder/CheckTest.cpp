#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "builder/ListFileBuild.h"
#include "builder/ListFileCheck.h"
#include "support/CrowdedList.h"
#include "support/ListFileBuilder.h"

namespace vexo::builder {
namespace {

using test::ListFileBuilder;
using ::testing::Contains;
using ::testing::HasSubstr;

// A small sound file: two postcodes in one postcode section, each name in
// the section of its first letter.
ListFileBuilder SoundFile() {
  ListFileBuilder file;
  file.Key(1000, 91).Key(7190, 91);
  file.Section('B', {"1000 BRUXELLES"});
  file.Section('E', {"7190 ÉCAUSSINNES"});
  file.Section(91, {"1000 BRUXELLES", "7190 ÉCAUSSINNES"});
  return file;
}

// The file with key `to`'s section table entry copied over key `from`'s: both
// name one section.
std::string ShareSection(std::string bytes, int from, int to) {
  const auto entry = [](int key) { return static_cast<size_t>(9000 + 4 * (key - 65)); };
  bytes.replace(entry(from), 4, bytes, entry(to), 4);
  return bytes;
}

TEST(BuilderCheck, FindsASoundFileSoundAndCountsIt) {
  const auto report = CheckListFile(SoundFile().Bytes());
  EXPECT_TRUE(report.sound);
  EXPECT_TRUE(report.problems.empty());
  EXPECT_EQ(report.postcodes, 2);
  EXPECT_EQ(report.sections, 27);  // A to Z and 91
  EXPECT_EQ(report.records, 4);
  EXPECT_EQ(report.largestSectionRecords, 2);
  EXPECT_EQ(report.largestSectionKey, 91);
  EXPECT_EQ(report.largestPostcodeSectionKey, 91);

  // A record filed for name searches from its first letter on is sound too,
  // and so is a postcode below 1000 that only a name search finds.
  ListFileBuilder apostrophe;
  apostrophe.Key(2970, 91);
  apostrophe.Section('S', {"0612 Saint-Nicolas", "2970 S Gravenwezel"});
  apostrophe.Section(91, {"2970 'S Gravenwezel"});
  EXPECT_THAT(CheckListFile(apostrophe.Bytes()).problems, testing::IsEmpty());

  // Two postcode keys may name one section; its records count once.
  const auto shared = CheckListFile(ShareSection(SoundFile().Key(1000, 92).Bytes(), 92, 91));
  EXPECT_THAT(shared.problems, testing::IsEmpty());
  EXPECT_EQ(shared.sections, 28);
  EXPECT_EQ(shared.records, 4);
}

struct BrokenFile {
  const char* what;
  std::string bytes;
  std::string problem;  // a part of one of the problems reported
};

TEST(BuilderCheck, ReportsEachKindOfDamageWithItsPosition) {
  const std::string sound = SoundFile().Bytes();
  std::vector<BrokenFile> cases;
  cases.push_back({"too short", sound.substr(0, 9050), "9050 bytes lang"});
  cases.push_back({"letter section beyond the end", SoundFile().SectionOffset('A', 1000000).Bytes(),
                   "positie 9001: sectie 'A' begint op positie 1000001, buiten het bestand"});
  cases.push_back({"section inside the tables", SoundFile().SectionOffset('C', 100).Bytes(),
                   "positie 9009: sectie 'C' begint op positie 101, binnen de sleutel- en "
                   "sectietabellen"});
  cases.push_back(
      {"section without its 0 byte",
       SoundFile().RawSection(92, ListFileBuilder::Record("1001 X")).Key(1001, 92).Bytes(),
       "sectie 92 (vanaf positie"});
  cases.push_back({"record past the end",
                   SoundFile().RawSection(92, std::string("\x14") + "1001 Y").Key(1001, 92).Bytes(),
                   "een record van 20 bytes in sectie 92 loopt voorbij het einde van het bestand"});
  cases.push_back({"key byte below 65", SoundFile().Key(1001, 40).Bytes(),
                   "positie 2: postnummer 1001 heeft sleutelbyte 40, onder 65"});
  cases.push_back(
      {"postcode without records", SoundFile().Key(1001, 91).Bytes(),
       "positie 2: postnummer 1001 verwijst naar sectie 91, die er geen record van bevat"});
  cases.push_back(
      {"no postcode",
       SoundFile().Section(91, {"1000 BRUXELLES", "BRUXELLES", "7190 ÉCAUSSINNES"}).Bytes(),
       "\"BRUXELLES\" in sectie 91 begint niet met vier cijfers"});
  cases.push_back({"name in the wrong letter section",
                   SoundFile().Section('A', {"1000 BRUXELLES"}).Bytes(),
                   "\"1000 BRUXELLES\" staat in sectie 'A', maar de naam hoort onder 'B'"});
  cases.push_back({"two letters share a section",
                   ShareSection(SoundFile().Bytes(), 'C', 'B'),
                   "\"1000 BRUXELLES\" staat in sectie 'C', maar de naam hoort onder 'B'"});
  cases.push_back({"three letters share a section",
                   ShareSection(ShareSection(SoundFile().Bytes(), 'C', 'B'), 'D', 'B'),
                   "\"1000 BRUXELLES\" staat in secties 'C' en 'D', maar de naam hoort onder 'B'"});
  cases.push_back({"record of a postcode that does not exist",
                   SoundFile().Section('G', {"1300 GHOST"}).Bytes(),
                   "\"1300 GHOST\" in sectie 'G': postnummer 1300 heeft sleutelbyte 32"});
  cases.push_back({"letter record missing from its postcode section",
                   SoundFile().Section('B', {"1000 BRUXELLES", "1000 Brussel"}).Bytes(),
                   "\"1000 Brussel\" in sectie 'B' ontbreekt in sectie 91"});
  cases.push_back({"postcode record missing from its letter section",
                   SoundFile().Section('E', {}).Bytes(),
                   "\"7190 ÉCAUSSINNES\" ontbreekt in sectie 'E', dus een zoekopdracht op naam "
                   "vindt het nooit"});
  cases.push_back({"record in a postcode section that its key byte does not name",
                   SoundFile()
                       .Key(2000, 92)
                       .Section('A', {"2000 ANTWERPEN", "2000 Antwerp"})
                       .Section(91, {"1000 BRUXELLES", "2000 ANTWERPEN", "7190 ÉCAUSSINNES"})
                       .Section(92, {"2000 Antwerp"})
                       .Bytes(),
                   "\"2000 ANTWERPEN\" in sectie 91 ontbreekt in sectie 92"});
  for (const auto& c : cases) {
    const auto report = CheckListFile(c.bytes);
    EXPECT_FALSE(report.sound) << c.what;
    EXPECT_THAT(report.problems, Contains(HasSubstr(c.problem))) << c.what;
  }
}

}  // namespace
}  // namespace vexo::builder

namespace vexo::builder {
namespace {

// A built file has no slack: every byte is a key, an offset, a length, record
// text that stands in two sections, or a section's closing 0. So any one
// damaged byte, and any truncation, must show up as a problem; and the checker
// reads whatever bytes it gets without reading outside them.
TEST(BuilderCheck, FindsEveryDamagedByteAndEveryTruncation) {
  std::string csv = "postcode;locality;municipality\n";
  for (int postcode = 1000; postcode < 1400; postcode += 3)
    csv += std::to_string(postcode) + ";Name" + std::to_string(postcode) + ";\n" +
           std::to_string(postcode) + ";Sub" + std::to_string(postcode) + ";Name\n";
  const std::string original = BuildListFile({{"in.csv", csv}}).bytes;
  ASSERT_TRUE(CheckListFile(original).sound);

  std::mt19937 random(20261212);
  std::uniform_int_distribution<size_t> anywhere(0, original.size() - 1);
  std::uniform_int_distribution<int> anyByte(0, 255);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = original;
    // A third of the damage goes to the key table, the rest anywhere.
    const size_t at = round % 3 == 0 ? anywhere(random) % 9000 : anywhere(random);
    const auto damage = static_cast<char>(anyByte(random));
    if (damage == bytes[at]) continue;
    bytes[at] = damage;
    ASSERT_FALSE(CheckListFile(bytes).sound)
        << "byte at position " << at + 1 << " set to " << int(static_cast<uint8_t>(damage));
  }
  for (size_t size = 0; size < original.size(); size += 1 + size / 50)
    ASSERT_FALSE(CheckListFile(original.substr(0, size)).sound) << "cut to " << size << " bytes";
}

}  // namespace
}  // namespace vexo::builder

namespace vexo::builder {
namespace {

// Keys may share a section or start inside one another's. However many keys
// name a record, the check reads it once, goes over it a fixed number of
// times and reports each of its faults once: its work grows with the file.
TEST(BuilderCheck, GoesOverEachRecordAFixedNumberOfTimesHoweverManyKeysNameIt) {
  for (const auto starts : {test::CrowdedStarts::Shared, test::CrowdedStarts::Staggered}) {
    const std::string bytes = test::CrowdedListFile(test::kCrowdedListBytes, starts);
    // The tables, the empty section before the crowded one and its closing 0;
    // the rest are records of 7 bytes.
    const auto records = static_cast<int>((bytes.size() - 9000 - 4 * 191 - 2) / 7);
    const auto report = CheckListFile(bytes);
    EXPECT_FALSE(report.sound);
    EXPECT_EQ(report.sections, 191);
    EXPECT_EQ(report.records, records);
    EXPECT_EQ(report.largestSectionRecords, records);  // key 'A' holds all of them
    EXPECT_LE(report.recordVisits, 3 * records);
    // At most a wrong letter, a missing copy in another section and a missing
    // copy in its letter's section per record; a postcode without records.
    EXPECT_LE(report.problems.size(), static_cast<size_t>(3 * records + 9000));
    EXPECT_THAT(report.problems,
                Contains(HasSubstr("\"1030 E\" staat in secties 'A', 'B', 'C', 'D', 'F', ")));
  }
}

// Sections may also start inside one another's records. Each of the 191 keys
// starts one byte further into a run of 190s, so every byte of the run starts
// a record of 190 bytes: nearly one record per byte of the file, all
// overlapping, each read and reported once.
TEST(BuilderCheck, ReadsAndReportsOverlappingRecordsOnceEach) {
  const std::string bytes =
      test::CrowdedListFile(test::kCrowdedListBytes, test::CrowdedStarts::Overlapping);
  // Every byte after the tables and the empty section, up to the last 190.
  const auto records = static_cast<int>(bytes.size() - (9000 + 4 * 191 + 1) - 190);
  const auto report = CheckListFile(bytes);
  EXPECT_FALSE(report.sound);
  EXPECT_EQ(report.sections, 191);
  EXPECT_EQ(report.records, records);
  EXPECT_LE(report.recordVisits, 3 * records);
  const auto notARecord = std::count_if(
      report.problems.begin(), report.problems.end(), [](const std::string& problem) {
        return problem.find("begint niet met vier cijfers") != std::string::npos;
      });
  EXPECT_EQ(notARecord, records);
  EXPECT_LE(report.problems.size(), static_cast<size_t>(3 * records + 9000 + 191));
}

}  // namespace
}  // namespace vexo::builder
