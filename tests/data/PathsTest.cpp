// A path's folder and file name, and a name joined to a folder: one rule for
// the window, the tools and atomic replacement, over each system's separators.
#include <gtest/gtest.h>

#include <string>

#include "data/File.h"

namespace vexo {
namespace {

TEST(Paths, SplitAtTheLastSeparator) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"/opt/vexo/Vexo.lst", "/opt/vexo", "Vexo.lst"},
      {"data/vexo/Vexo.lst", "data/vexo", "Vexo.lst"},
      {"/Vexo.lst", "/", "Vexo.lst"},  // the root keeps its separator
      {"Vexo.lst", ".", "Vexo.lst"},   // no folder: the working folder
      {"", ".", ""},
      {"/opt/vexo/", "/opt/vexo", ""},  // a folder's path names no file
      {"/opt/vexo.d/Vexo", "/opt/vexo.d", "Vexo"},
#ifdef _WIN32
      {"C:\\Vexo\\Vexo.exe", "C:\\Vexo", "Vexo.exe"},
      {"C:\\Vexo.exe", "C:\\", "Vexo.exe"},  // a drive's root keeps its separator
      {"C:/Vexo.exe", "C:/", "Vexo.exe"},
      {"\\Vexo.exe", "\\", "Vexo.exe"},
      {"\\\\server\\share\\Vexo.exe", "\\\\server\\share", "Vexo.exe"},
      {"C:\\Vexo/bin\\Vexo.exe", "C:\\Vexo/bin", "Vexo.exe"},  // either separator
      {"C:\\Program Files\\Vexo\\", "C:\\Program Files\\Vexo", ""},
#else
      {"dir\\Vexo.lst", ".", "dir\\Vexo.lst"},  // a backslash belongs to a POSIX name
      {"C:/Vexo.lst", "C:", "Vexo.lst"},        // and a drive letter is a name
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FolderOf(c.path), c.folder);
    EXPECT_EQ(FileNameOf(c.path), c.name);
  }
}

TEST(Paths, JoinWithOneSeparator) {
  struct Case {
    const char* folder;
    const char* name;
    std::string path;
  };
  const std::string s(1, kPathSeparator);
  const Case cases[] = {
      {"/opt/vexo", "Vexo.lst", "/opt/vexo" + s + "Vexo.lst"},
      {"/opt/vexo/", "Vexo.lst", "/opt/vexo/Vexo.lst"},
      {"/", "Vexo.lst", "/Vexo.lst"},
      {".", "Vexo.lst", "." + s + "Vexo.lst"},
      {"", "Vexo.lst", s + "Vexo.lst"},
      {"/usr", "lib/vexo", "/usr" + s + "lib/vexo"},
#ifdef _WIN32
      {"C:\\", "Vexo.lst", "C:\\Vexo.lst"},
      {"C:\\Vexo", "Vexo.lst", "C:\\Vexo\\Vexo.lst"},
      {"\\\\server\\share", "Vexo.lst", "\\\\server\\share\\Vexo.lst"},
#endif
  };
  for (const Case& c : cases) EXPECT_EQ(PathIn(c.folder, c.name), c.path) << c.folder;
}

}  // namespace
}  // namespace vexo
