// Replacing a list in place, on every system: what another program that holds
// the old list open sees, and the folders a user's list needs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "data/AtomicFile.h"
#include "data/ListFileReader.h"
#include "data/TempName.h"
#include "support/TempDir.h"

namespace vexo {
namespace {

using test::TempDir;

std::string Read(const ListFileReader& reader, size_t length) {
  std::string bytes(length, '\0');
  reader.BeginAction();
  reader.ReadBytes(1, reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(length));
  return bytes;
}

std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> Entries(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

// A running Vexo (or vexo-query) holds the list open while the user loads a
// new one: the replacement goes through, the reader keeps the old bytes, and
// the next open sees the new ones. Windows refuses to rename over an open file
// unless the old one is moved aside first.
TEST(AtomicFile, ReplacesAListThatAReaderHoldsOpen) {
  TempDir dir;
  const std::string path = dir.Write("Vexo.lst", "old list");
  {
    ListFileReader holding;
    holding.Open(path);
    WriteFileAtomically(path, "the new list");
    EXPECT_EQ(Read(holding, 8), "old list");
    ListFileReader fresh;
    fresh.Open(path);
    EXPECT_EQ(Read(fresh, 12), "the new list");
  }
  // Once nobody holds the old file, nothing of it or of the temporary is left.
  EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"Vexo.lst"});
}

TEST(AtomicFile, MakesTheFoldersOfAUsersList) {
  TempDir dir;
  const std::filesystem::path folder = dir.Path() / "data" / "vexo";
  MakeFolders(folder.string());
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  MakeFolders(folder.string());  // there already: fine
  WriteFileAtomically((folder / "Vexo.lst").string(), "list");
  EXPECT_EQ(Contents(folder / "Vexo.lst"), "list");
#ifndef _WIN32
  EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
#endif
  // A file where a folder should be is named in the message.
  dir.Write("file", "x");
  try {
    MakeFolders((dir.Path() / "file" / "vexo").string());
    ADD_FAILURE() << "made a folder inside a file";
  } catch (const AtomicWriteError& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr("de map niet maken"));
  }
}

// A run removes what a killed run left: the temporary names of this file, and
// nothing else. Windows lists them by the pattern first.
TEST(AtomicFile, TemporaryNamesOfAFileAndNothingElse) {
  const std::string made = TempNameFor("Vexo.lst", 0x0123456789abcdefull);
  EXPECT_EQ(made, ".Vexo.lst.0123456789abcdef.vexo-tmp");
  EXPECT_EQ(made.size(), std::string("Vexo.lst").size() + kTempNameExtra);
  EXPECT_EQ(TempNameFor("Vexo.lst", 0), ".Vexo.lst.0000000000000000.vexo-tmp");
  EXPECT_TRUE(IsTempNameFor(made, "Vexo.lst"));
  for (const std::string& other : {
           std::string(".Vexo.lst.0123456789abcdeg.vexo-tmp"),       // not hex
           std::string(".Vexo.lst.0123456789ABCDEF.vexo-tmp"),       // not the case it is made in
           std::string(".Vexo.lst.0123456789abcde.vexo-tmp"),        // one digit short
           std::string(".Vexo.lst.0123456789abcdef.vexo-tmp.keep"),  // more after it
           std::string(".Other.lst.0123456789abcdef.vexo-tmp"),      // another file's
           std::string("Vexo.lst"),
       })
    EXPECT_FALSE(IsTempNameFor(other, "Vexo.lst")) << other;

  // What the pattern fixes before and after its '*', every name made has there.
  const std::string pattern = TempNamePatternFor("Vexo.lst");
  const size_t star = pattern.find('*');
  ASSERT_NE(star, std::string::npos);
  EXPECT_EQ(pattern.find('*', star + 1), std::string::npos);
  EXPECT_EQ(made.rfind(pattern.substr(0, star), 0), 0u) << pattern;
  EXPECT_TRUE(made.ends_with(pattern.substr(star + 1))) << pattern;
}

}  // namespace
}  // namespace vexo
