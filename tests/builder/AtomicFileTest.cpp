// Replacing a list in place, on every system: what another program that holds
// the old list open sees, and the folders a user's list needs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "builder/AtomicFile.h"
#include "builder/ListFileBuild.h"
#include "data/ListFileReader.h"
#include "support/TempDir.h"

namespace vexo::builder {
namespace {

using test::TempDir;

std::string Read(const ListFileReader& reader, size_t length) {
  std::string bytes(length, '\0');
  reader.BeginAction();
  reader.ReadBytes(1, reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(length));
  return bytes;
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
TEST(BuilderAtomicFile, ReplacesAListThatAReaderHoldsOpen) {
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

TEST(BuilderAtomicFile, MakesTheFoldersOfAUsersList) {
  TempDir dir;
  const std::filesystem::path folder = dir.Path() / "data" / "vexo";
  MakeFolders(folder.string());
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  MakeFolders(folder.string());  // there already: fine
  WriteFileAtomically((folder / "Vexo.lst").string(), "list");
  EXPECT_EQ(ReadInputFile((folder / "Vexo.lst").string()), "list");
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

}  // namespace
}  // namespace vexo::builder
