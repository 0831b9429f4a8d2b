// The compound file under the workbook: streams found and read whole from
// every kind of sector, and broken files refused with the reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "XlsWriter.h"
#include "workbook/CompoundFile.h"
#include "workbook/Sheet.h"
#include "workbook/XlsSheet.h"

namespace vexo::workbook {
namespace {

using test::CompoundImage;
using test::CompoundOptions;
using test::WriteCompoundFile;
using ::testing::HasSubstr;
using ::testing::Optional;

// Bytes that differ from sector to sector, so that a sector read from the
// wrong place shows.
std::string Pattern(size_t size, uint8_t seed = 0) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251 + seed) % 256);
  return bytes;
}

struct SizeCase {
  uint16_t majorVersion;
  size_t size;
};

class CompoundFileSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(CompoundFileSizes, ReadsEachStreamWhole) {
  const auto [majorVersion, size] = GetParam();
  const std::string workbook = Pattern(size, 1);
  const std::string other = Pattern(size / 2 + 100, 2);
  const CompoundImage image =
      WriteCompoundFile({{"Other", other}, {"Workbook", workbook}}, {.majorVersion = majorVersion});
  ASSERT_EQ(image.inMiniStream[1], size < 4096);
  const CompoundFile file(image.bytes);
  EXPECT_THAT(file.ReadStream("Workbook"), Optional(workbook));
  EXPECT_THAT(file.ReadStream("Other"), Optional(other));
}

// Each side of the mini stream's cutoff and of a sector's end, in both
// sector sizes.
INSTANTIATE_TEST_SUITE_P(Sizes, CompoundFileSizes,
                         ::testing::Values(SizeCase{3, 0}, SizeCase{3, 1}, SizeCase{3, 64},
                                           SizeCase{3, 65}, SizeCase{3, 4095}, SizeCase{3, 4096},
                                           SizeCase{3, 4097}, SizeCase{3, 20000}, SizeCase{4, 1},
                                           SizeCase{4, 4095}, SizeCase{4, 4096},
                                           SizeCase{4, 8193}));

TEST(CompoundFile, FindsAStreamOfTheRootByNameWithoutRegardToCase) {
  const std::string bytes =
      WriteCompoundFile(
          {{"Workbook", "embedded", "ObjectPool"}, {"WORKBOOK", "the workbook"}, {"Book", "old"}})
          .bytes;
  const CompoundFile file(bytes);
  EXPECT_THAT(file.ReadStream("Workbook"), Optional(std::string("the workbook")));
  EXPECT_THAT(file.ReadStream("book"), Optional(std::string("old")));
  EXPECT_TRUE(file.HasStream("Book"));
  EXPECT_FALSE(file.HasStream("ObjectPool"));  // a storage, not a stream
  EXPECT_FALSE(file.HasStream("Workbook2"));
  EXPECT_EQ(file.ReadStream("Books"), std::nullopt);
  // An embedded workbook is no stream of the root.
  EXPECT_FALSE(CompoundFile(WriteCompoundFile({{"Workbook", "embedded", "ObjectPool"}}).bytes)
                   .HasStream("Workbook"));
}

// 512-byte-sector files give sizes in 32 bits; old writers left garbage in
// the upper half of the field.
TEST(CompoundFile, IgnoresTheUpperHalfOfSizesInSmallSectorFiles) {
  const std::string workbook = Pattern(5000);
  CompoundImage image = WriteCompoundFile({{"Workbook", workbook}});
  image.Put32(image.EntryOffset(image.streamEntries[0]) + 124, 0xDEADBEEF);
  EXPECT_THAT(CompoundFile(image.bytes).ReadStream("Workbook"), Optional(workbook));
}

TEST(CompoundFile, ReadsTheFatThroughDifatSectors) {
  for (const uint16_t majorVersion : {uint16_t{3}, uint16_t{4}}) {
    const std::string workbook = Pattern(50000, 3);
    const CompoundImage image = WriteCompoundFile(
        {{"Workbook", workbook}}, {.majorVersion = majorVersion, .minFatSectors = 300});
    ASSERT_FALSE(image.difatSectors.empty());
    EXPECT_THAT(CompoundFile(image.bytes).ReadStream("Workbook"), Optional(workbook))
        << majorVersion;
  }
}

// --- Broken files ---------------------------------------------------------

constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;

struct BrokenCase {
  std::string name;
  size_t workbookSize;  // below 4096: in the mini stream
  std::function<void(CompoundImage&)> breakIt;
  std::string reason;  // a part of the message
  CompoundOptions options = {};
};

std::ostream& operator<<(std::ostream& out, const BrokenCase& broken) {
  return out << broken.name;
}

class BrokenCompoundFile : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenCompoundFile, IsRefusedWithTheReason) {
  const BrokenCase& broken = GetParam();
  CompoundImage image = WriteCompoundFile(
      {{"Other", Pattern(700)}, {"Workbook", Pattern(broken.workbookSize)}}, broken.options);
  broken.breakIt(image);
  try {
    CompoundFile file(image.bytes);
    file.ReadStream("Workbook");
    ADD_FAILURE() << "read without a complaint";
  } catch (const WorkbookError& error) {
    EXPECT_THAT(error.what(), HasSubstr(broken.reason));
  }
  // The workbook reader says the same, as a whole sentence about the file.
  try {
    ReadXlsSheet(image.bytes);
    ADD_FAILURE() << "the reader read it without a complaint";
  } catch (const WorkbookError& error) {
    EXPECT_THAT(error.what(), HasSubstr(broken.reason));
    EXPECT_THAT(error.what(), ::testing::StartsWith("geen "));
  }
}

// The stream "Workbook" is entry 2 and streamSectors[1]; "Other" (entry 1)
// comes before it among the root's children.
constexpr size_t kWorkbook = 1;

void PutFat(CompoundImage& image, size_t chainIndex, uint32_t next) {
  image.Put32(image.FatEntryOffset(image.streamSectors[kWorkbook][chainIndex]), next);
}

void PutMiniFat(CompoundImage& image, size_t chainIndex, uint32_t next) {
  image.Put32(image.MiniFatEntryOffset(image.streamSectors[kWorkbook][chainIndex]), next);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenCompoundFile,
    ::testing::Values(
        BrokenCase{"NoSignature", 10000, [](CompoundImage& f) { f.bytes[3] = 'X'; },
                   "geen OLE-bestand"},
        BrokenCase{"ShorterThanTheHeader", 10000, [](CompoundImage& f) { f.bytes.resize(300); },
                   "korter dan de kop"},
        BrokenCase{"UnknownSectorSize", 10000, [](CompoundImage& f) { f.bytes[30] = 10; },
                   "sectorgrootte"},
        BrokenCase{"StreamChainLoops", 10000,
                   [](CompoundImage& f) { PutFat(f, 5, f.streamSectors[kWorkbook][2]); },
                   "de sectorketen van de stroom 'Workbook' loopt in een kring"},
        BrokenCase{"StreamChainLoopsOnItself", 10000,
                   [](CompoundImage& f) { PutFat(f, 0, f.streamSectors[kWorkbook][0]); },
                   "loopt in een kring"},
        BrokenCase{"StreamChainLeavesTheFile", 10000,
                   [](CompoundImage& f) { PutFat(f, 3, 100000); },
                   "de sectorketen van de stroom 'Workbook' wijst buiten het bestand"},
        BrokenCase{"StreamChainEndsEarly", 10000,
                   [](CompoundImage& f) { PutFat(f, 3, kEndOfChain); }, "korter dan de stroom"},
        BrokenCase{"StreamChainReachesAFreeSector", 10000,
                   [](CompoundImage& f) { PutFat(f, 3, kFreeSector); }, "vrije of gereserveerde"},
        BrokenCase{"StreamSectorBeyondTheFat", 10000,
                   [](CompoundImage& f) {
                     f.bytes.resize(f.bytes.size() + 200 * 512);
                     PutFat(f, 3, static_cast<uint32_t>(f.bytes.size() / 512 - 2));
                   },
                   "de FAT beschrijft sector"},
        BrokenCase{"StreamLargerThanTheFile", 10000,
                   [](CompoundImage& f) {
                     f.Put32(f.EntryOffset(f.streamEntries[kWorkbook]) + 120, 0xFFFFFFF0);
                   },
                   "de stroom 'Workbook' is groter dan het bestand"},
        BrokenCase{"StreamLargerThanTheFileIn64Bits",
                   10000,
                   [](CompoundImage& f) {
                     f.Put64(f.EntryOffset(f.streamEntries[kWorkbook]) + 120, 1ULL << 62);
                   },
                   "is groter dan het bestand",
                   {.majorVersion = 4}},
        BrokenCase{"FileCutInTheStream", 10000,
                   [](CompoundImage& f) {
                     f.bytes.resize(f.SectorOffset(f.streamSectors[kWorkbook].back()) + 100);
                   },
                   "afgebroken in de stroom 'Workbook'"},
        BrokenCase{"FileCutInTheFat", 10000, [](CompoundImage& f) { f.bytes.resize(700); },
                   "afgebroken in de FAT"},
        BrokenCase{"FatCountLies", 10000, [](CompoundImage& f) { f.Put32(44, 1000000); },
                   "meer FAT-sectoren (1000000) dan het bestand"},
        BrokenCase{"FatSectorOutsideTheFile", 10000, [](CompoundImage& f) { f.Put32(76, 77777); },
                   "een sector van de FAT ligt buiten het bestand"},
        BrokenCase{"DirectoryChainLoops", 10000,
                   [](CompoundImage& f) {
                     f.Put32(f.FatEntryOffset(f.directorySectors[0]), f.directorySectors[0]);
                   },
                   "de sectorketen van de inhoudsopgave loopt in een kring"},
        BrokenCase{"DirectoryTreeLoops", 10000,
                   [](CompoundImage& f) { f.Put32(f.EntryOffset(1) + 72, 1); },
                   "de inhoudsopgave loopt in een kring"},
        BrokenCase{"DirectoryTreeLoopsThroughTheRoot", 10000,
                   [](CompoundImage& f) { f.Put32(f.EntryOffset(1) + 72, 0); },
                   "de inhoudsopgave loopt in een kring"},
        BrokenCase{"DirectoryNamesAMissingEntry", 10000,
                   [](CompoundImage& f) { f.Put32(f.EntryOffset(1) + 72, 500); },
                   "ingang 500, die niet bestaat"},
        BrokenCase{"NoRootEntry", 10000,
                   [](CompoundImage& f) { f.bytes[f.EntryOffset(0) + 66] = 1; }, "hoofdopslag"},
        BrokenCase{"MiniChainLoops", 1000,
                   [](CompoundImage& f) { PutMiniFat(f, 8, f.streamSectors[kWorkbook][3]); },
                   "de sectorketen van de stroom 'Workbook' loopt in een kring"},
        BrokenCase{"MiniChainLeavesTheMiniStream", 1000,
                   [](CompoundImage& f) { PutMiniFat(f, 2, 5000); }, "buiten de ministroom"},
        BrokenCase{"MiniStreamShorterThanItsChains", 1000,
                   [](CompoundImage& f) { f.Put32(f.EntryOffset(0) + 120, 64 * 12); },
                   "buiten de ministroom"},
        BrokenCase{"MiniStreamLargerThanTheFile", 1000,
                   [](CompoundImage& f) { f.Put32(f.EntryOffset(0) + 120, 0x7FFFFFFF); },
                   "de ministroom is groter dan het bestand"},
        BrokenCase{"MiniFatChainLoops", 1000,
                   [](CompoundImage& f) {
                     f.Put32(f.FatEntryOffset(f.miniFatSectors[0]), f.miniFatSectors[0]);
                   },
                   "de sectorketen van de mini-FAT loopt in een kring"},
        BrokenCase{"NoMiniFat", 1000, [](CompoundImage& f) { f.Put32(60, kEndOfChain); },
                   "de mini-FAT beschrijft sector"},
        BrokenCase{"DifatLoops",
                   10000,
                   [](CompoundImage& f) {
                     f.Put32(f.SectorOffset(f.difatSectors[0]) + 508, f.difatSectors[0]);
                   },
                   "de sectorketen van de DIFAT loopt in een kring",
                   {.minFatSectors = 400}},
        BrokenCase{
            "DifatEndsEarly",
            10000,
            [](CompoundImage& f) { f.Put32(f.SectorOffset(f.difatSectors[1]) + 508, kEndOfChain); },
            "de sectorketen van de DIFAT is korter dan de kop opgeeft",
            {.minFatSectors = 400}},
        BrokenCase{
            "DifatReachesAFreeSector",
            10000,
            [](CompoundImage& f) { f.Put32(f.SectorOffset(f.difatSectors[0]) + 508, kFreeSector); },
            "de sectorketen van de DIFAT wijst naar een vrije of gereserveerde sector",
            {.minFatSectors = 400}},
        BrokenCase{"DifatLeavesTheFile",
                   10000,
                   [](CompoundImage& f) { f.Put32(68, 3000000); },
                   "DIFAT wijst buiten het bestand",
                   {.minFatSectors = 400}}),
    [](const ::testing::TestParamInfo<BrokenCase>& testCase) { return testCase.param.name; });

}  // namespace
}  // namespace vexo::workbook
