#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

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

// The list beside the executable, named after it: one rule, rows for each system.
TEST(DataFilePath, DirectoryAndBaseNameOfTheExecutable) {
  struct Case {
    const char* directory;
    const char* executable;
    const char* path;
  };
  const Case cases[] = {
#ifdef _WIN32
      {"C:\\Vexo", "Vexo.exe", "C:\\Vexo\\Vexo.lst"},
      {"C:\\", "Vexo.exe", "C:\\Vexo.lst"},  // a drive root already ends with the separator
      {"C:\\Program Files\\Vexo\\", "Vexo.exe", "C:\\Program Files\\Vexo\\Vexo.lst"},
      {"\\\\server\\share", "Postcodes.exe", "\\\\server\\share\\Postcodes.lst"},
      {"C:\\Vexo", "vexo.tar.exe", "C:\\Vexo\\vexo.tar.lst"},  // only the final extension goes
      {"C:/Vexo/", "Vexo.exe", "C:/Vexo/Vexo.lst"},  // either separator ends a folder
      {"", "Vexo.exe", "\\Vexo.lst"},
#else
      {"/opt/vexo", "Vexo", "/opt/vexo/Vexo.lst"},
      {"/", "Vexo", "/Vexo.lst"},  // the root already ends with the separator
      {"/opt/vexo/", "Vexo", "/opt/vexo/Vexo.lst"},
      {"/opt", "Postcodes.bin", "/opt/Postcodes.lst"},
      {"/opt", "vexo.tar.gz", "/opt/vexo.tar.lst"},  // only the final extension goes
      {"/opt", ".vexo", "/opt/.vexo.lst"},           // a leading dot is no extension
      {"", "Vexo", "/Vexo.lst"},
#endif
  };
  for (const auto& c : cases)
    EXPECT_EQ(ListFileReader::DataFilePathFor(c.directory, c.executable), c.path);
}

#ifdef _WIN32
TEST(DataFilePath, FollowsTheRunningExecutable) {
  wchar_t self[4096] = {};
  const DWORD length = GetModuleFileNameW(nullptr, self, 4096);
  ASSERT_GT(length, 0u);
  const auto lst = std::filesystem::path(std::wstring(self, length)).replace_extension(L".lst");
  const std::u8string utf8 = lst.u8string();
  EXPECT_EQ(ListFileReader::DataFilePath(), std::string(utf8.begin(), utf8.end()));
  EXPECT_TRUE(ListFileReader::DataFilePath().ends_with("\\vexo_data_tests.lst"));
}

// What Explorer hides counts as missing; read-only and archive files do not.
TEST(Exists, OnlyVisibleOrdinaryFiles) {
  test::TempDir dir;
  struct Case {
    const char* name;
    DWORD attributes;  // 0: a folder
    bool exists;
  };
  const Case cases[] = {
      {"Vexo.lst", FILE_ATTRIBUTE_NORMAL, true},
      {"ReadOnly.lst", FILE_ATTRIBUTE_READONLY, true},
      {"Archive.lst", FILE_ATTRIBUTE_ARCHIVE, true},
      {"Hidden.lst", FILE_ATTRIBUTE_HIDDEN, false},
      {"System.lst", FILE_ATTRIBUTE_SYSTEM, false},
      {"HiddenReadOnly.lst", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY, false},
      {"Folder.lst", 0, false},
  };
  for (const auto& c : cases) {
    const auto path = dir.Path() / c.name;
    if (c.attributes == 0) {
      std::filesystem::create_directory(path);
    } else {
      dir.Write(c.name, "x");
      // Read-only last: Wine keeps the other flags in an extended attribute,
      // which an ordinary user cannot write on a file already read-only.
      const DWORD withoutReadOnly = c.attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
      if (withoutReadOnly != 0 && withoutReadOnly != c.attributes) {
        ASSERT_TRUE(SetFileAttributesW(path.wstring().c_str(), withoutReadOnly)) << c.name;
      }
      ASSERT_TRUE(SetFileAttributesW(path.wstring().c_str(), c.attributes)) << c.name;
    }
    EXPECT_EQ(ListFileReader::Exists(path.string()), c.exists) << c.name;
  }
  EXPECT_FALSE(ListFileReader::Exists((dir.Path() / "Missing.lst").string()));
  EXPECT_FALSE(ListFileReader::Exists("NUL"));
  // Clear the attributes again so the folder can be removed.
  for (const auto& c : cases)
    if (c.attributes != 0) SetFileAttributesW((dir.Path() / c.name).wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Names travel as UTF-8 and reach the file system as UTF-16.
TEST(Open, NamesOutsideTheAnsiCodePage) {
  test::TempDir dir;
  const std::u8string name = u8"Liège-Łódź-Ελλάδα.lst";
  const auto path = dir.Path() / std::filesystem::path(name);
  std::ofstream(path, std::ios::binary) << "\x07";
  const std::u8string utf8 = path.u8string();
  const std::string pathUtf8(utf8.begin(), utf8.end());
  EXPECT_TRUE(ListFileReader::Exists(pathUtf8));
  ListFileReader reader;
  reader.Open(pathUtf8);
  EXPECT_EQ(reader.ReadByte(1), 7);
}

// Another program may rename or delete the list while it is open: that is
// how a Windows program replaces a file that someone holds open.
TEST(Open, SharesTheFileForRenamingAndDeleting) {
  test::TempDir dir;
  const std::string path = dir.Write("Vexo.lst", "\x07");
  const std::string next = dir.Write("Next.lst", "\x09");
  ListFileReader reader;
  reader.Open(path);
  const auto aside = dir.Path() / "Old.lst";
  ASSERT_TRUE(MoveFileExW(std::filesystem::path(path).wstring().c_str(), aside.wstring().c_str(), 0))
      << GetLastError();
  ASSERT_TRUE(MoveFileExW(std::filesystem::path(next).wstring().c_str(),
                          std::filesystem::path(path).wstring().c_str(), 0))
      << GetLastError();
  EXPECT_EQ(reader.ReadByte(1), 7);  // the open handle still reads the file it opened
  EXPECT_TRUE(DeleteFileW(aside.wstring().c_str())) << GetLastError();
  ListFileReader fresh;
  fresh.Open(path);
  EXPECT_EQ(fresh.ReadByte(1), 9);
}

#else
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

#endif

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
  test::ReplaceOpenFile(replacement, path_);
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
