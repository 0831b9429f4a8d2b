#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "data/ListFileReader.h"
#include "data/MemoryFile.h"
#include "data/VexoError.h"
#include "support/TempDir.h"

namespace vexo {
namespace {

TEST(DataFilePath, DirectoryAndBaseNameOfTheExecutable) {
  struct Case {
    const char* directory;
    const char* executable;
    const char* path;
  };
  const Case cases[] = {
      {"/opt/vexo", "Vexo", "/opt/vexo/Vexo.lst"},
      {"/", "Vexo", "/Vexo.lst"},  // the root already ends with the separator
      {"/opt/vexo/", "Vexo", "/opt/vexo/Vexo.lst"},
      {"/opt", "Postcodes.bin", "/opt/Postcodes.lst"},
      {"/opt", "vexo.tar.gz", "/opt/vexo.tar.lst"},  // only the final extension goes
      {"/opt", ".vexo", "/opt/.vexo.lst"},
      {"", "Vexo", "/Vexo.lst"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ListFileReader::DataFilePathFor(c.directory, c.executable), c.path);
}

TEST(DataFilePath, FollowsTheRunningExecutable) {
  const std::string expected =
      std::filesystem::read_symlink("/proc/self/exe").replace_extension(".lst").string();
  EXPECT_EQ(ListFileReader::DataFilePath(), expected);
}

TEST(Exists, OnlyVisibleOrdinaryFiles) {
  test::TempDir dir;
  const std::string plain = dir.Write("Vexo.lst", "x");
  const std::string readOnly = dir.Write("ReadOnly.lst", "x");
  ::chmod(readOnly.c_str(), 0444);
  const std::string hidden = dir.Write(".Vexo.lst", "x");
  std::filesystem::create_directory(dir.Path() / "Folder.lst");
  std::filesystem::create_symlink(plain, dir.Path() / "Link.lst");

  EXPECT_TRUE(ListFileReader::Exists(plain));
  EXPECT_TRUE(ListFileReader::Exists(readOnly));
  EXPECT_TRUE(ListFileReader::Exists((dir.Path() / "Link.lst").string()));
  EXPECT_FALSE(ListFileReader::Exists(hidden));
  EXPECT_FALSE(ListFileReader::Exists((dir.Path() / "Folder.lst").string()));
  EXPECT_FALSE(ListFileReader::Exists((dir.Path() / "Missing.lst").string()));
  EXPECT_FALSE(ListFileReader::Exists("/dev/null"));
}

TEST(Open, FailsNamingTheFileAndTheReason) {
  test::TempDir dir;
  ListFileReader reader;
  for (const std::string& path : {(dir.Path() / "Missing.lst").string(), dir.Path().string()}) {
    try {
      reader.Open(path);
      ADD_FAILURE() << path << " opened";
    } catch (const VexoError& error) {
      EXPECT_EQ(std::string(error.what()).rfind(path + ": ", 0), 0u) << error.what();
    }
  }
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_THROW(reader.ReadByte(1), VexoError);  // nothing open to read
}

class Reads : public ::testing::Test {
 protected:
  void SetUp() override {
    // 0xFEFFFFFF little-endian at position 2; Windows-1252 specials after it.
    path_ = dir_.Write("Vexo.lst", std::string("\x07\xFF\xFF\xFF\xFE"
                                               "A\x80\x8A\xE9\x81",
                                               10));
    reader_.Open(path_);
  }
  test::TempDir dir_;
  std::string path_;
  ListFileReader reader_;
};

TEST_F(Reads, PositionsCountFromOne) {
  EXPECT_EQ(reader_.ReadByte(1), 7);
  EXPECT_EQ(reader_.ReadByte(6), 'A');
  EXPECT_EQ(reader_.ReadInt32(2), -16777217);  // 0xFEFFFFFF
  EXPECT_EQ(reader_.ReadInt32(1), -249);       // 0xFFFFFF07
}

TEST_F(Reads, BlockDecodesWindows1252AndPadsWithZeros) {
  const std::u32string block = reader_.ReadBlock(6);
  ASSERT_EQ(block.size(), 48u);
  EXPECT_EQ(block.substr(0, 5), U"A\u20AC\u0160\u00E9\u0081");
  EXPECT_EQ(block.substr(5), std::u32string(43, U'\0'));
}

TEST_F(Reads, BeyondTheEndReadsZeroAndBelowOneFails) {
  EXPECT_EQ(reader_.ReadByte(11), 0);
  EXPECT_EQ(reader_.ReadByte(std::numeric_limits<int32_t>::max()), 0);
  EXPECT_EQ(reader_.ReadInt32(9), 0x81E9);  // two bytes in the file, two beyond
  EXPECT_EQ(reader_.ReadBlock(std::numeric_limits<int32_t>::max()), std::u32string(48, U'\0'));
  for (const int32_t pos : {0, -1, std::numeric_limits<int32_t>::min()}) {
    EXPECT_THROW(reader_.ReadByte(pos), VexoError) << pos;
    EXPECT_THROW(reader_.ReadInt32(pos), VexoError) << pos;
    EXPECT_THROW(reader_.ReadBlock(pos), VexoError) << pos;
  }
  EXPECT_EQ(reader_.ReadByte(1), 7);  // still usable after a failure
}

TEST_F(Reads, FileChangedWhileOpen) {
  // Rewritten in place: the next action sees it as it is now, shorter or longer.
  EXPECT_EQ(reader_.ReadByte(6), 'A');
  std::ofstream(path_, std::ios::binary | std::ios::trunc) << "\x09";
  EXPECT_EQ(reader_.ReadByte(6), 'A');  // still the read-ahead of this action
  reader_.BeginAction();
  EXPECT_EQ(reader_.ReadByte(1), 9);
  EXPECT_EQ(reader_.ReadByte(6), 0);
  EXPECT_EQ(reader_.ReadBlock(1), U"\t" + std::u32string(47, U'\0'));

  // Replaced by another file under the same name: the open file is still read.
  const std::string replacement = dir_.Write("New.lst", "\x05");
  std::filesystem::rename(replacement, path_);
  reader_.BeginAction();
  EXPECT_EQ(reader_.ReadByte(1), 9);
  ListFileReader fresh;
  fresh.Open(path_);
  EXPECT_EQ(fresh.ReadByte(1), 5);
}

TEST(MemoryFile, ReadsLikeTheSameBytesOnDisk) {
  const std::string bytes("\x07\xFF\xFF\xFF\xFE" "A\x80\x8A\xE9\x81", 10);
  test::TempDir dir;
  ListFileReader onDisk;
  onDisk.Open(dir.Write("Vexo.lst", bytes));
  auto memory = std::make_unique<MemoryFile>(bytes);
  MemoryFile& file = *memory;
  ListFileReader inMemory;
  inMemory.Open(std::move(memory));
  for (const int32_t pos : {1, 2, 6, 9, 10, 11, 5000, std::numeric_limits<int32_t>::max() - 47}) {
    EXPECT_EQ(inMemory.ReadByte(pos), onDisk.ReadByte(pos)) << pos;
    EXPECT_EQ(inMemory.ReadInt32(pos), onDisk.ReadInt32(pos)) << pos;
    EXPECT_EQ(inMemory.ReadBlock(pos), onDisk.ReadBlock(pos)) << pos;
  }
  EXPECT_THROW(inMemory.ReadByte(0), VexoError);

  // Rewritten in place, it is seen at the next action, like a file on disk.
  inMemory.BeginAction();
  EXPECT_EQ(inMemory.ReadByte(6), 'A');
  file.Bytes() = "\x09";
  EXPECT_EQ(inMemory.ReadByte(6), 'A');  // still the read-ahead of this action
  inMemory.BeginAction();
  EXPECT_EQ(inMemory.ReadByte(1), 9);
  EXPECT_EQ(inMemory.ReadByte(6), 0);
}

}  // namespace
}  // namespace vexo
