// The portal's restore token between runs: the user's alone, replaced whole,
// and never anything but a token.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "portal/RestoreTokenFile.h"
#include "support/TempDir.h"

namespace vexo::portal {
namespace {

mode_t Mode(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(RestoreTokenFile, KeepsTheTokenForTheUserAlone) {
  test::TempDir dir;
  const RestoreTokenFile file(dir.Path() / "state" / "vexo" / "portal-restore-token");
  EXPECT_EQ(file.Load(), "") << "nothing kept yet";
  ASSERT_TRUE(file.Save("6a0a1b2c-token"));
  EXPECT_EQ(file.Load(), "6a0a1b2c-token");
  EXPECT_EQ(Mode(file.Path()), 0600u);
  EXPECT_EQ(Mode(file.Path().parent_path()), 0700u);
  ASSERT_TRUE(file.Save("second"));
  EXPECT_EQ(file.Load(), "second");
  // Replaced by renaming: no temporary file stays beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.Path().parent_path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(RestoreTokenFile, WhatIsNotATokenIsNeitherKeptNorSent) {
  test::TempDir dir;
  const RestoreTokenFile file(dir.Path() / "portal-restore-token");
  EXPECT_FALSE(file.Save(""));
  EXPECT_FALSE(file.Save("two words"));
  EXPECT_FALSE(file.Save(std::string(300, 'x')));
  std::ofstream(file.Path()) << "line one\nline two\n";
  EXPECT_EQ(file.Load(), "");
  std::ofstream(file.Path()) << std::string(5000, 'x');
  EXPECT_EQ(file.Load(), "");
  EXPECT_EQ(RestoreTokenFile({}).Load(), "");
  EXPECT_FALSE(RestoreTokenFile({}).Save("token"));
}

TEST(RestoreTokenFile, LivesInTheUsersStateFolder) {
  const char* savedState = std::getenv("XDG_STATE_HOME");
  const std::string state = savedState != nullptr ? savedState : "";
  const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  setenv("XDG_STATE_HOME", "/home/u/state", 1);
  EXPECT_EQ(RestoreTokenFile::DefaultPath(), "/home/u/state/vexo/portal-restore-token");
  setenv("XDG_STATE_HOME", "relative", 1);  // not an absolute path: ignored
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(RestoreTokenFile::DefaultPath(), "/home/u/.local/state/vexo/portal-restore-token");
  setenv("HOME", home.c_str(), 1);
  if (savedState != nullptr)
    setenv("XDG_STATE_HOME", state.c_str(), 1);
  else
    unsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace vexo::portal
