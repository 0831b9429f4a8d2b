// Reading an input whole: only a file that may be a postcode list by its size.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "builder/ListFileBuild.h"
#include "data/InputLimits.h"
#include "support/TempDir.h"

namespace vexo::builder {
namespace {

using test::TempDir;
using ::testing::HasSubstr;

constexpr uint64_t kMegabyte = uint64_t{1} << 20;

// What a film or a disk image dropped by mistake gets: one line with the
// file, its size and the limit, and not a byte of it read.
TEST(BuilderReadInputFile, AFileLargerThanAnyListIsRefusedFromItsSize) {
  TempDir dir;
  struct Case {
    uint64_t size;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {limits::kMaxInputFileSize + 1, "64,1 MB"},  // never "64 MB", the limit itself
      {300 * kMegabyte, "300 MB"},
      {1536 * kMegabyte, "1,5 GB"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.WriteLarge("film.xls", c.size, "\xD0\xCF\x11\xE0");
    try {
      ReadInputFile(path);
      ADD_FAILURE() << "read " << c.size << " bytes";
    } catch (const UnreadableInput& error) {
      ADD_FAILURE() << "refused as unreadable: " << error.what();
    } catch (const BuildError& error) {
      EXPECT_EQ(std::string(error.what()),
                path + ": " + c.shown + " is te groot voor een postnummerlijst (hoogstens 64 MB)");
    }
  }
}

TEST(BuilderReadInputFile, AFileOfTheLimitIsReadWhole) {
  TempDir dir;
  const std::string path = dir.WriteLarge("big.csv", limits::kMaxInputFileSize, "1000,A\n");
  const std::string bytes = ReadInputFile(path);
  ASSERT_EQ(bytes.size(), limits::kMaxInputFileSize);
  EXPECT_EQ(bytes.substr(0, 7), "1000,A\n");
  EXPECT_EQ(bytes.back(), '\0');
}

TEST(BuilderReadInputFile, WhatCannotBeReadSaysWhy) {
  TempDir dir;
  EXPECT_THROW(
      {
        try {
          ReadInputFile((dir.Path() / "absent.csv").string());
        } catch (const UnreadableInput& error) {
          EXPECT_THAT(error.what(), HasSubstr("absent.csv: kan niet lezen: "));
          throw;
        }
      },
      UnreadableInput);
  EXPECT_THROW(ReadInputFile(dir.Path().string()), UnreadableInput);  // a folder
}

}  // namespace
}  // namespace vexo::builder
