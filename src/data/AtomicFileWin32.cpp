// Replacing a file on Windows: the folder is held open (so nobody renames it
// away meanwhile), the new file is written beside the target with
// FILE_FLAG_WRITE_THROUGH and flushed, then moved over the name with
// MoveFileExW, which replaces a link or junction at that name instead of
// following it. Rights on Windows are ACLs, which the folder of an unzipped
// Vexo inherits from its user; there is no owner or mode check here. Windows
// has no SIGINT/SIGTERM/SIGHUP to catch: a temporary file that a killed run
// left is removed by the next run.
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "data/AtomicFile.h"
#include "data/TempName.h"
#include "data/Win32Text.h"

namespace vexo {
namespace {

using Kind = AtomicWriteError::Kind;

class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~OwnedHandle() {
    if (Valid()) CloseHandle(handle_);
  }
  OwnedHandle(OwnedHandle&& other) noexcept
      : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) {
      if (Valid()) CloseHandle(handle_);
      handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  HANDLE Get() const { return handle_; }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Closes now and reports what CloseHandle said.
  bool Close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) != 0;
  }

 private:
  HANDLE handle_;
};

[[noreturn]] void Fail(const std::string& path, const std::string& what, DWORD error) {
  const bool denied = error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
  throw AtomicWriteError(path + ": kan " + what + ": " + SystemErrorText(error),
                         denied ? Kind::Denied : Kind::Failed);
}

uint64_t RandomValue() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return TempDigitsFrom(GetCurrentProcessId(), static_cast<uint64_t>(now.QuadPart));
}

// Windows 10's rename information (FILE_RENAME_INFO with flags), which the
// headers declare only for a newer _WIN32_WINNT than Vexo asks for.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kRenameReplaceIfExists = 0x1;
constexpr DWORD kRenamePosixSemantics = 0x2;

struct RenameInfoEx {
  DWORD flags;
  HANDLE rootDirectory;
  DWORD fileNameLength;  // in bytes
  WCHAR fileName[1];
};

// Renames `from` over `to` the POSIX way: a file at `to` that another program
// holds open (sharing deletion) is replaced, and that program keeps reading
// the old one. Windows 10 and later on NTFS; elsewhere this fails.
bool RenameReplacingOpenFile(const std::wstring& from, const std::wstring& to) {
  OwnedHandle file(CreateFileW(from.c_str(), DELETE | SYNCHRONIZE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.Valid()) return false;
  const size_t nameBytes = to.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(offsetof(RenameInfoEx, fileName) + nameBytes +
                                    sizeof(wchar_t));
  auto* info = reinterpret_cast<RenameInfoEx*>(buffer.data());
  info->flags = kRenameReplaceIfExists | kRenamePosixSemantics;
  info->rootDirectory = nullptr;
  info->fileNameLength = static_cast<DWORD>(nameBytes);
  std::memcpy(info->fileName, to.c_str(), nameBytes + sizeof(wchar_t));
  return SetFileInformationByHandle(file.Get(), kFileRenameInfoEx, info,
                                    static_cast<DWORD>(buffer.size())) != 0;
}

}  // namespace

struct FilePlace::Handle {
  const FilePlace& place;      // its path, directory, name and readers
  std::wstring wideDirectory;  // ending in a separator, or empty for the working folder
  std::wstring wideName;
  OwnedHandle folder;  // held open, without delete sharing

  std::wstring Target() const { return wideDirectory + wideName; }

  // Temporary files of earlier runs that were killed, under the exact pattern.
  void RemoveStaleTemporaries() const {
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = wideDirectory + WidenUtf8(TempNamePatternFor(place.name_));
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
      constexpr DWORD kNotOrdinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                     FILE_ATTRIBUTE_DEVICE;
      if ((found.dwFileAttributes & kNotOrdinary) != 0) continue;
      if (!IsTempNameFor(NarrowToUtf8(found.cFileName, wcslen(found.cFileName)), place.name_))
        continue;
      DeleteFileW((wideDirectory + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
};

namespace {

// Puts the written temporary file at the target's name; ERROR_SUCCESS or why
// not. A running Vexo or vexo-query holds the list open, and Windows refuses
// to rename a file over an open one. Windows 10 on NTFS replaces it anyway
// (POSIX semantics). Elsewhere (FAT, older Windows, Wine) the open file is
// first renamed aside, which its readers allow since they share deletion, then
// deleted: it goes when its last reader closes it. For that moment the name is
// free; a failure puts the old file back.
DWORD PutInPlace(const std::wstring& directory, const std::string& name,
                 const std::wstring& target, const std::wstring& temp) {
  if (RenameReplacingOpenFile(temp, target)) return ERROR_SUCCESS;
  if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return ERROR_SUCCESS;
  const DWORD error = GetLastError();
  if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return error;
  // Only an ordinary file that a reader holds is moved aside; a folder or the
  // like at the name stays where it is, and so does the refusal.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  constexpr DWORD kNotOrdinary =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & kNotOrdinary) != 0) return error;
  // Named as a temporary of this target, so a later run removes it if this
  // one cannot.
  const std::wstring aside = directory + WidenUtf8(TempNameFor(name, RandomValue()));
  if (!MoveFileExW(target.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) return error;
  if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD moveError = GetLastError();
    MoveFileExW(aside.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    return moveError;
  }
  DeleteFileW(aside.c_str());
  return ERROR_SUCCESS;
}

}  // namespace

FilePlace::Handle* FilePlace::OpenDirectory() const {
  if (WidenUtf8(path_).empty())
    throw AtomicWriteError(path_ + ": kan niet schrijven: de naam is geen geldige UTF-8",
                           Kind::Failed);
  const std::wstring wideDirectory = WidenUtf8(path_.substr(0, path_.size() - name_.size()));
  const std::wstring folder = wideDirectory.empty() ? L"." : wideDirectory;
  OwnedHandle held(CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!held.Valid())
    Fail(path_, "geen tijdelijk bestand maken in " + directory_, GetLastError());
  return new Handle{*this, wideDirectory, WidenUtf8(name_), std::move(held)};
}

void FilePlace::HandleDeleter::operator()(Handle* handle) const {
  delete handle;
}

CurrentEntry FilePlace::Current() const {
  const Handle& handle = *handle_;
  CurrentEntry entry;
  const std::wstring target = handle.Target();
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    entry.kind = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                     ? CurrentEntry::Kind::Missing
                     : CurrentEntry::Kind::Unreadable;
    return entry;
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    entry.kind = CurrentEntry::Kind::Link;
    return entry;
  }
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    entry.kind = CurrentEntry::Kind::Other;
    return entry;
  }
  OwnedHandle file(CreateFileW(target.c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                         nullptr));
  if (!file.Valid()) {
    entry.kind = CurrentEntry::Kind::Unreadable;
    return entry;
  }
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
    entry.bytes.append(buffer, got);
  entry.kind = CurrentEntry::Kind::File;
  return entry;
}

void FilePlace::Replace(const std::string& bytes) {
  const Handle& handle = *handle_;
  handle.RemoveStaleTemporaries();

  std::wstring temp;
  OwnedHandle file;
  for (unsigned attempt = 0; attempt < 100 && !file.Valid(); ++attempt) {
    temp = handle.wideDirectory + WidenUtf8(TempNameFor(name_, RandomValue()));
    file = OwnedHandle(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH,
                                             nullptr));
    if (!file.Valid() && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (!file.Valid())
    Fail(path_, "geen tijdelijk bestand maken in " + directory_, GetLastError());

  auto abandon = [&](const std::string& what, DWORD error) {
    file.Close();
    DeleteFileW(temp.c_str());
    Fail(path_, what, error);
  };
  size_t written = 0;
  while (written < bytes.size()) {
    const size_t left = bytes.size() - written;
    const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
    DWORD n = 0;
    if (!WriteFile(file.Get(), bytes.data() + written, chunk, &n, nullptr))
      abandon("niet schrijven", GetLastError());
    written += n;
  }
  if (!FlushFileBuffers(file.Get())) abandon("niet schrijven", GetLastError());
  if (!file.Close()) {
    const DWORD error = GetLastError();
    DeleteFileW(temp.c_str());
    Fail(path_, "niet schrijven", error);
  }
  if (const DWORD error = PutInPlace(handle.wideDirectory, name_, handle.Target(), temp);
      error != ERROR_SUCCESS) {
    DeleteFileW(temp.c_str());
    Fail(path_, "niet vervangen", error);
  }
}

void RemoveFile(const std::string& path) {
  const std::wstring wide = WidenUtf8(path);
  if (wide.empty()) throw AtomicWriteError(path + ": de naam is geen geldige UTF-8", Kind::Failed);
  if (!DeleteFileW(wide.c_str())) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
      Fail(path, "niet verwijderen", error);
  }
}

void MakeFolders(const std::string& path) {
  const std::wstring wide = WidenUtf8(path);
  if (wide.empty()) throw AtomicWriteError(path + ": de naam is geen geldige UTF-8", Kind::Failed);
  // From the first folder below the root (a drive, \\server\share) down.
  for (size_t end = wide.find_first_of(L"\\/", 3);; end = wide.find_first_of(L"\\/", end + 1)) {
    const std::wstring folder = wide.substr(0, end);
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      const DWORD error = GetLastError();
      // A share's root and the like cannot be made, but are there.
      const DWORD attributes = GetFileAttributesW(folder.c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        Fail(NarrowToUtf8(folder), "de map niet maken", error);
    }
    if (end == std::wstring::npos) break;
  }
}

}  // namespace vexo
