// The ZIP layer of the .xlsx reader: what it reads, and every way an archive
// can lie about itself, each refused with a reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "ZipWriter.h"
#include "data/InputLimits.h"
#include "workbook/Sheet.h"
#include "workbook/ZipArchive.h"

namespace vexo::workbook {
namespace {

using test::Get32;
using test::Put16;
using test::Put32;
using test::WriteZip;
using test::ZipEntry;
using test::ZipFile;
using ::testing::HasSubstr;

// Field offsets in the records, as the archive format lays them out.
constexpr size_t kLocalFlags = 6, kLocalMethod = 8, kLocalName = 30;
constexpr size_t kLocalCrc = 14, kLocalSize = 22;
constexpr size_t kCentralFlags = 8, kCentralMethod = 10, kCentralCrc = 16, kCentralCompressed = 20,
                 kCentralSize = 24, kCentralDisk = 34, kCentralOffset = 42, kCentralName = 46;
constexpr size_t kEndCountOnDisk = 8, kEndCount = 10, kEndDirectorySize = 12,
                 kEndDirectoryOffset = 16;

// The message of the WorkbookError that reading `bytes` throws, or "" if none.
std::string ErrorReading(const std::string& bytes, const std::string& entry = "a.xml") {
  try {
    const ZipArchive zip(bytes);
    zip.Read(entry);
  } catch (const WorkbookError& error) {
    return error.what();
  }
  return "";
}

std::string Noise(size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

TEST(ZipArchive, ReadsStoredAndDeflatedEntries) {
  const std::string large(100'000, 'x');
  const ZipFile zip = WriteZip(
      {
          {"xl/Stored.xml", "<stored/>", false},
          {"xl/deflated.xml", large, true},
          {"streamed.xml", "<a>streamed</a>", true, true},
          {"empty.xml", "", false},
      },
      "a comment at the end");
  const ZipArchive archive(zip.bytes);
  EXPECT_EQ(archive.Read("xl/Stored.xml"), "<stored/>");
  EXPECT_EQ(archive.Read("XL/stored.XML"), "<stored/>") << "part names ignore ASCII case";
  EXPECT_EQ(archive.Read("xl/deflated.xml"), large);
  EXPECT_EQ(archive.Read("streamed.xml"), "<a>streamed</a>");
  EXPECT_EQ(archive.Read("empty.xml"), "");
  EXPECT_EQ(archive.Read("missing.xml"), std::nullopt);
  EXPECT_TRUE(archive.Contains("EMPTY.xml"));
  EXPECT_FALSE(archive.Contains("xl/"));
}

TEST(ZipArchive, FindsTheEndRecordBehindTheLongestComment) {
  const std::string comment(0xFFFF, 'c');
  const ZipFile zip = WriteZip({{"a.xml", "<a/>"}}, comment);
  EXPECT_EQ(ZipArchive(zip.bytes).Read("a.xml"), "<a/>");
  // One byte more behind it than a comment can be long: not searched that far.
  EXPECT_THAT(ErrorReading(zip.bytes + "!"), HasSubstr("geen ZIP-archief"));
}

TEST(ZipArchive, RefusesArchivesThatContradictThemselves) {
  const ZipFile two = WriteZip({{"a.xml", "<a>first</a>"}, {"b.xml", "<b>second</b>", false}});
  struct Case {
    const char* what;
    std::function<void(std::string&)> patch;
    const char* reason;
  };
  const Case cases[] = {
      {"no end record", [](std::string& b) { b = "just text, no archive at all"; },
       "geen ZIP-archief"},
      {"cut short", [](std::string& b) { b.resize(b.size() - 5); }, "afgebroken"},
      {"more entries counted than the directory holds",
       [&](std::string& b) {
         Put16(b, two.endRecord + kEndCount, 3);
         Put16(b, two.endRecord + kEndCountOnDisk, 3);
       },
       "minder onderdelen"},
      {"fewer entries counted than the directory holds",
       [&](std::string& b) {
         Put16(b, two.endRecord + kEndCount, 1);
         Put16(b, two.endRecord + kEndCountOnDisk, 1);
       },
       "meer onderdelen"},
      {"directory past the end record",
       [&](std::string& b) {
         Put32(b, two.endRecord + kEndDirectorySize,
               Get32(b, two.endRecord + kEndDirectorySize) + 100);
       },
       "buiten het bestand"},
      {"directory offset beyond the file",
       [&](std::string& b) { Put32(b, two.endRecord + kEndDirectoryOffset, 0x7FFFFFF0); },
       "buiten het bestand"},
      {"spread over disks", [&](std::string& b) { Put16(b, two.endRecord + kEndCountOnDisk, 1); },
       "meerdere delen"},
      {"an entry on another disk",
       [&](std::string& b) { Put16(b, two.centralHeaders[1] + kCentralDisk, 1); },
       "meerdere delen"},
      {"ZIP64 count", [&](std::string& b) { Put16(b, two.endRecord + kEndCount, 0xFFFF); },
       "ZIP64"},
      {"ZIP64 entry size",
       [&](std::string& b) { Put32(b, two.centralHeaders[0] + kCentralSize, 0xFFFFFFFF); },
       "ZIP64"},
      {"two entries at one place",
       [&](std::string& b) {
         Put32(b, two.centralHeaders[1] + kCentralOffset,
               static_cast<uint32_t>(two.localHeaders[0]));
       },
       "overlappen"},
      {"an entry starting inside another's data",
       [&](std::string& b) {
         Put32(b, two.centralHeaders[1] + kCentralOffset,
               static_cast<uint32_t>(two.localHeaders[1] - 4));
       },
       "overlappen"},
      {"local header offset beyond the directory",
       [&](std::string& b) {
         Put32(b, two.centralHeaders[1] + kCentralOffset, static_cast<uint32_t>(two.endRecord));
       },
       "geen geldige kop"},
      {"data reaching into the directory",
       [&](std::string& b) {
         Put32(b, two.centralHeaders[1] + kCentralCompressed, 1000);
         Put32(b, two.centralHeaders[1] + kCentralSize, 1000);
       },
       "buiten het archief"},
      {"local header of another name",
       [&](std::string& b) { b[two.localHeaders[0] + kLocalName] = 'z'; }, "tegenspreekt"},
      {"local header of another method",
       [&](std::string& b) { Put16(b, two.localHeaders[0] + kLocalMethod, 0); }, "tegenspreekt"},
      {"local header of another CRC",
       [&](std::string& b) { Put32(b, two.localHeaders[1] + kLocalCrc, 1234); }, "tegenspreekt"},
      {"encrypted entry",
       [&](std::string& b) { Put16(b, two.centralHeaders[0] + kCentralFlags, 1); }, "versleuteld"},
      {"encrypted in the local header only",
       [&](std::string& b) { Put16(b, two.localHeaders[0] + kLocalFlags, 1); }, "versleuteld"},
      {"bzip2",
       [&](std::string& b) {
         Put16(b, two.centralHeaders[0] + kCentralMethod, 12);
         Put16(b, two.localHeaders[0] + kLocalMethod, 12);
       },
       "compressiemethode 12"},
      {"stored with two sizes",
       [&](std::string& b) { Put32(b, two.centralHeaders[1] + kCentralSize, 5); },
       "twee verschillende groottes"},
      {"the same name twice, in another case",
       [&](std::string& b) {
         b[two.centralHeaders[1] + kCentralName] = 'A';
         b[two.localHeaders[1] + kLocalName] = 'A';
       },
       "twee keer"},
  };
  for (const Case& c : cases) {
    std::string bytes = two.bytes;
    c.patch(bytes);
    EXPECT_THAT(ErrorReading(bytes), HasSubstr(c.reason)) << c.what;
  }
}

// Each entry is inflated into no more than it declared, and declares no more
// than 64 MB and 100 times its compressed size (below a floor of 1 MB).
TEST(ZipArchive, RefusesEntriesThatInflateTooFarOrOtherThanDeclared) {
  const std::string floor(limits::kExpansionFloor, '\0');
  EXPECT_EQ(ZipArchive(WriteZip({{"a.xml", floor}}).bytes).Read("a.xml")->size(), floor.size())
      << "a megabyte may come from a few hundred bytes";
  EXPECT_THAT(ErrorReading(WriteZip({{"a.xml", floor + "x"}}).bytes), HasSubstr("100 keer"));

  // Incompressible bytes, declared as more than 64 MB: refused before inflating.
  ZipFile noise = WriteZip({{"a.xml", Noise(700'000)}});
  Put32(noise.bytes, noise.centralHeaders[0] + kCentralSize, (64u << 20) + 1);
  Put32(noise.bytes, noise.localHeaders[0] + kLocalSize, (64u << 20) + 1);
  EXPECT_THAT(ErrorReading(noise.bytes), HasSubstr("meer dan 64 MB"));

  struct Case {
    const char* what;
    std::function<void(ZipFile&)> patch;
    const char* reason;
  };
  const Case cases[] = {
      {"inflates to more than declared",
       [](ZipFile& z) { Put32(z.bytes, z.centralHeaders[0] + kCentralSize, 1000); },
       "meer dan de opgegeven grootte"},
      {"inflates to less than declared",
       [](ZipFile& z) { Put32(z.bytes, z.centralHeaders[0] + kCentralSize, 300'000); },
       "minder dan de opgegeven grootte"},
      {"wrong CRC", [](ZipFile& z) { Put32(z.bytes, z.centralHeaders[0] + kCentralCrc, 42); },
       "CRC"},
      {"stream cut short",
       [](ZipFile& z) {
         Put32(z.bytes, z.centralHeaders[0] + kCentralCompressed,
               Get32(z.bytes, z.centralHeaders[0] + kCentralCompressed) - 10);
       },
       "afgebroken"},
      {"bytes after the stream",
       [](ZipFile& z) {
         Put32(z.bytes, z.centralHeaders[0] + kCentralCompressed,
               Get32(z.bytes, z.centralHeaders[0] + kCentralCompressed) + 4);
       },
       "na het einde"},
      {"not deflate data", [](ZipFile& z) { z.bytes[z.localHeaders[0] + kLocalName + 5] = '\xFF'; },
       "beschadigd"},
  };
  for (const Case& c : cases) {
    // Data descriptors, so the local header does not contradict the patched directory.
    ZipFile zip = WriteZip(
        {{"a.xml", std::string(200'000, 'a') + "<end/>", true, true}, {"b.xml", "<b/>", false}});
    c.patch(zip);
    EXPECT_THAT(ErrorReading(zip.bytes), HasSubstr(c.reason)) << c.what;
  }
}

// What the parts read inflate to, all together, stays within the file's own
// size and 8 MB: each part may pass every other limit.
TEST(ZipArchive, RefusesPartsThatInflateTogetherFarBeyondTheFile) {
  // Runs of a letter, of a length drawn at random: about fifty times smaller
  // deflated, within the hundred a part may inflate.
  std::mt19937 random(32);
  std::string letters;
  while (letters.size() < (5u << 20))
    letters.append(1 + random() % 200, static_cast<char>('a' + random() % 26));
  const ZipFile zip = WriteZip({{"a.xml", letters}, {"b.xml", letters}});
  ASSERT_LT(zip.bytes.size() + limits::kInflatedAllowance, 2 * letters.size());
  const ZipArchive archive(zip.bytes);
  EXPECT_EQ(archive.Read("a.xml")->size(), letters.size());
  try {
    archive.Read("b.xml");
    ADD_FAILURE() << "read 10 MB from " << zip.bytes.size() << " bytes";
  } catch (const WorkbookError& error) {
    EXPECT_THAT(error.what(), HasSubstr("'b.xml' pakt samen met de onderdelen ervoor uit tot meer "
                                        "dan de grootte van het bestand en 8 MB"));
  }
  // Stored, the file is as large as its parts: both are read.
  const ZipFile stored = WriteZip({{"a.xml", letters, false}, {"b.xml", letters, false}});
  const ZipArchive whole(stored.bytes);
  for (const char* name : {"a.xml", "b.xml"})
    EXPECT_EQ(whole.Read(name)->size(), letters.size()) << name;
}

TEST(ZipArchive, NamesTheEntryInItsReasons) {
  ZipFile zip = WriteZip({{"xl/worksheets/sheet1.xml", "<worksheet/>", true, true}});
  Put32(zip.bytes, zip.centralHeaders[0] + kCentralCrc, 0);
  EXPECT_EQ(ErrorReading(zip.bytes, "xl/worksheets/sheet1.xml"),
            "het onderdeel 'xl/worksheets/sheet1.xml' is beschadigd (de CRC klopt niet)");
}

}  // namespace
}  // namespace vexo::workbook
