#pragma once

#include <memory>
#include <stdexcept>
#include <string>

// Replacing a file in one step, and the folders of the user's list: for the
// window and the tools. What each system does is in AtomicFilePosix.cpp or
// AtomicFileWin32.cpp, which the build picks; what both do alike is in
// AtomicFile.cpp.
namespace vexo {

// The file could not be written or put in place; the text names the path and
// the reason, in Dutch.
class AtomicWriteError : public std::runtime_error {
 public:
  enum class Kind {
    Failed,     // the old file stands as it was
    Denied,     // no right to write there (permission, a read-only file system)
    Untrusted,  // a directory on the way that another user can change: refused
    Unsynced,   // the new file is in place, but the directory did not reach the disk
  };
  AtomicWriteError(const std::string& what, Kind kind) : std::runtime_error(what), kind_(kind) {}
  Kind Why() const { return kind_; }

 private:
  Kind kind_;
};

// Who reads the written file.
enum class Readers {
  // The user's own output (-o): mode 0666 less the umask, in any directory the
  // user may write to.
  Owner,
  // The installed list that every user of the machine reads: mode 0644 whatever
  // the umask, and only in a directory that no user but root and the running
  // user can change (nor any directory or link on the way to it).
  Everyone,
};

// What stands at a file's name, looked at without following a link there.
struct CurrentEntry {
  enum class Kind { Missing, File, Link, Other, Unreadable };
  Kind kind = Kind::Missing;
  std::string bytes;       // a File's content
  std::string linkTarget;  // a Link's target as it is written, where the system tells
};

// One file's place: its directory, opened once and checked for `readers`, and
// the name in it. What stands at the name is read, and replaced, through that
// directory; a link at the name is replaced, never written through.
class FilePlace {
 public:
  // Throws AtomicWriteError: Failed for a path that names no file or a
  // directory that cannot be opened, Untrusted for a directory that
  // `readers` may not use.
  FilePlace(const std::string& path, Readers readers);
  ~FilePlace();
  FilePlace(const FilePlace&) = delete;
  FilePlace& operator=(const FilePlace&) = delete;

  // The directory as messages name it.
  const std::string& Directory() const { return directory_; }
  CurrentEntry Current() const;

  // Writes the bytes to a new file in the directory, flushed to the disk, and
  // renames it over the name, so the name holds either the old entry or the
  // complete new file, then flushes the directory. A temporary file has no
  // name while it is written where the file system allows (otherwise
  // ".<name>.<16 hex digits>.vexo-tmp", removed on failure, on SIGINT,
  // SIGTERM or SIGHUP, and, if a killed run left one, by the next run).
  void Replace(const std::string& bytes);

 private:
  // What the system holds of the place (the directory, open), and how it
  // opens it: one of each per system.
  struct Handle;
  struct HandleDeleter {
    void operator()(Handle* handle) const;
  };
  Handle* OpenDirectory() const;

  std::string path_;
  std::string directory_;
  std::string name_;
  Readers readers_;
  std::unique_ptr<Handle, HandleDeleter> handle_;
};

// Makes a folder and the folders above it that are missing, for the user alone
// (mode 0700 on POSIX; inherited rights on Windows). Throws AtomicWriteError
// naming the folder that could not be made.
void MakeFolders(const std::string& path);

// Removes the file at `path`; one that is not there is fine. A program that
// holds it open keeps reading it. Throws AtomicWriteError.
void RemoveFile(const std::string& path);

// FilePlace(path, readers).Replace(bytes).
void WriteFileAtomically(const std::string& path, const std::string& bytes,
                         Readers readers = Readers::Owner);

}  // namespace vexo
