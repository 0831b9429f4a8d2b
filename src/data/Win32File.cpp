// The file system on Windows. Paths arrive as UTF-8 and go to the wide (UTF-16)
// API, so names with accents or outside the ANSI code page work.
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>

#include <string>
#include <vector>

#include "data/File.h"
#include "data/VexoError.h"
#include "data/Win32Text.h"

namespace vexo {
namespace {

// Reads with an explicit offset per call (OVERLAPPED on a synchronous handle),
// never a mapping: a file that another program truncates reads short.
class Win32File : public File {
 public:
  explicit Win32File(HANDLE handle) : handle_(handle) {}
  ~Win32File() override { CloseHandle(handle_); }
  Win32File(const Win32File&) = delete;
  Win32File& operator=(const Win32File&) = delete;

  size_t ReadAt(int64_t offset, unsigned char* out, size_t length) const override {
    size_t done = 0;
    while (done < length) {
      const uint64_t at = static_cast<uint64_t>(offset) + done;
      OVERLAPPED where{};
      where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
      where.OffsetHigh = static_cast<DWORD>(at >> 32);
      const size_t left = length - done;
      const DWORD want = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
      DWORD got = 0;
      if (!ReadFile(handle_, out + done, want, &got, &where)) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF) break;
        throw VexoError(ErrorCause::ReadFailed, "lezen mislukt: " + SystemErrorText(error));
      }
      if (got == 0) break;  // the end of the file
      done += got;
    }
    return done;
  }

  int64_t Size() const override {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle_, &size))
      throw VexoError(ErrorCause::ReadFailed, "lezen mislukt: " + SystemErrorText(GetLastError()));
    return size.QuadPart;
  }

 private:
  HANDLE handle_;
};

}  // namespace

std::unique_ptr<File> OpenFileForReading(const std::string& path) {
  const std::wstring wide = WidenUtf8(path);
  if (wide.empty() && !path.empty())
    throw VexoError(ErrorCause::OpenFailed, path + ": de naam is geen geldige UTF-8");
  // Shared for writing and deleting too, so another program may rewrite or
  // replace the list while the window holds it open.
  const HANDLE handle =
      CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw VexoError(ErrorCause::OpenFailed, path + ": " + SystemErrorText(GetLastError()));
  // Only ordinary files on disk: not a folder (CreateFileW refuses those
  // without FILE_FLAG_BACKUP_SEMANTICS), a console, a pipe or a device.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    throw VexoError(ErrorCause::OpenFailed, path + ": geen gewoon bestand");
  }
  return std::make_unique<Win32File>(handle);
}

bool IsVisibleOrdinaryFile(const std::string& path) {
  const std::wstring wide = WidenUtf8(path);
  if (wide.empty()) return false;
  WIN32_FILE_ATTRIBUTE_DATA info{};
  if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &info)) return false;
  // Read-only and archive files are ordinary; folders, devices, and what
  // Explorer hides (hidden or system) count as missing.
  constexpr DWORD kNotOrdinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE |
                                 FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  return (info.dwFileAttributes & kNotOrdinary) == 0;
}

std::string UserDataFolder() {
  std::wstring folder(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetEnvironmentVariableW(L"LOCALAPPDATA", folder.data(), static_cast<DWORD>(folder.size()));
    if (length == 0) return {};
    if (length < folder.size()) return PathIn(NarrowToUtf8(folder.data(), length), "Vexo");
    folder.resize(length);
  }
}

bool IsOwnFolder(const std::string& path) {
  const std::wstring wide = WidenUtf8(path);
  if (wide.empty()) return false;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
      (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    return false;
  // Windows folders carry an owner instead of a mode: the user's own are those
  // the user made (an unzipped Vexo, %LOCALAPPDATA%\Programs); what an
  // administrator installed for everyone belongs to Administrators or
  // TrustedInstaller.
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                            nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  bool own = false;
  HANDLE token = nullptr;
  if (owner != nullptr && OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    if (size > 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size))
      own = EqualSid(owner, reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid) != 0;
    CloseHandle(token);
  }
  LocalFree(descriptor);
  return own;
}

std::string RunningExecutablePath() {
  // Grows the buffer until the whole path fits, so long paths (\\?\...) work.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return NarrowToUtf8(buffer.data(), length);
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace vexo
