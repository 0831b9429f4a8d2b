#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The few things the program needs of the platform's file system: a file
// opened for reads at any position, the existence test for the data file, and
// where the running executable lies. One implementation per platform
// (PosixFile.cpp, Win32File.cpp), picked by the build; MemoryFile serves tests
// and fuzzing.
namespace vexo {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
inline constexpr char kPathSeparators[] = "\\/";  // what separates folders in a path
#else
inline constexpr char kPathSeparator = '/';
inline constexpr char kPathSeparators[] = "/";
#endif
inline constexpr bool IsPathSeparator(char ch) {
  for (const char separator : kPathSeparators)
    if (separator != '\0' && ch == separator) return true;
  return false;
}

// A path's folder and file name, split at its last separator by hand: std::filesystem would
// set up the C++ locale machinery at start-up on Windows for one parent_path().
// Paths.cpp; the same rule on every system, over its separators.
//
// The folder: what comes before the last separator, without it unless the
// folder is a root ("/"; on Windows also "C:\" and "\"); "." when there is no
// separator.
std::string FolderOf(const std::string& path);
// The file's name: what comes after the last separator; the whole path when
// there is none, nothing when the path ends in a separator.
std::string FileNameOf(const std::string& path);
// `name` in `folder`: one separator between them, none added to a folder that
// already ends in one.
std::string PathIn(const std::string& folder, const std::string& name);

// A file opened for reading only. Reads go to the file each time, so a file
// that another program rewrites in place is seen as it is now.
class File {
 public:
  virtual ~File() = default;
  // Copies up to `length` bytes from the 0-based `offset`; returns how many
  // there were (fewer at the end of the file). Throws VexoError (ReadFailed)
  // when the system refuses the read.
  virtual size_t ReadAt(int64_t offset, unsigned char* out, size_t length) const = 0;
  // The file's size as the system knows it now. Throws VexoError (ReadFailed)
  // when the system cannot tell.
  virtual int64_t Size() const = 0;
};

// Opens an ordinary file for reading only, shared with programs that replace
// or rewrite it. Throws VexoError (OpenFailed) whose text is "<path>: <reason>".
std::unique_ptr<File> OpenFileForReading(const std::string& path);

// True only when an ordinary file that the user may see stands at the path: a
// directory, a device, a hidden file (a dot file; on Windows the hidden or
// system attribute) counts as missing.
bool IsVisibleOrdinaryFile(const std::string& path);

// The running executable, links resolved; empty when the system cannot tell.
std::string RunningExecutablePath();

// The folder for Vexo's files of this user: $XDG_DATA_HOME/vexo (by default
// ~/.local/share/vexo) on POSIX, %LOCALAPPDATA%\Vexo on Windows; empty when
// the environment names no such folder. It need not exist yet.
std::string UserDataFolder();

// Whether the running user owns the folder and may write in it: a folder of
// their own (a build tree, ~/.local, a per-user or unzipped install), not one
// that the system or an administrator installed for everyone.
bool IsOwnFolder(const std::string& path);

}  // namespace vexo
