// Atomic replacement on Windows: a temporary file beside the target, flushed,
// then moved over it with MoveFileExW. Windows has no SIGINT/SIGTERM/SIGHUP to
// catch here; the temporary file is removed on every failure we see.
#include <windows.h>

#include <filesystem>
#include <stdexcept>

#include "builder/AtomicFile.h"
#include "data/Win32Text.h"

namespace vexo::builder {
namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& what, DWORD error) {
  const bool denied = error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
  throw AtomicWriteError(path + ": kan " + what + ": " + SystemErrorText(error), denied);
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const std::wstring target = WidenUtf8(path);
  if (target.empty())
    throw AtomicWriteError(path + ": kan niet schrijven: de naam is geen geldige UTF-8", false);
  const std::filesystem::path targetPath(target);
  const std::filesystem::path directory =
      targetPath.parent_path().empty() ? std::filesystem::path(L".") : targetPath.parent_path();

  // A name of our own in the target's folder: the process id and a counter.
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::wstring temp;
  for (unsigned attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
    temp = (directory / (L"." + targetPath.filename().wstring() + L"." +
                         std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt) +
                         L".tmp"))
               .wstring();
    handle = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (handle == INVALID_HANDLE_VALUE)
    Fail(path, "geen tijdelijk bestand maken in " + NarrowToUtf8(directory.wstring()),
         GetLastError());

  auto abandon = [&](const std::string& what, DWORD error) {
    CloseHandle(handle);
    DeleteFileW(temp.c_str());
    Fail(path, what, error);
  };

  size_t written = 0;
  while (written < bytes.size()) {
    const size_t left = bytes.size() - written;
    const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
    DWORD n = 0;
    if (!WriteFile(handle, bytes.data() + written, chunk, &n, nullptr))
      abandon("niet schrijven", GetLastError());
    written += n;
  }
  if (!FlushFileBuffers(handle)) abandon("niet schrijven", GetLastError());
  if (!CloseHandle(handle)) {
    const DWORD error = GetLastError();
    DeleteFileW(temp.c_str());
    Fail(path, "niet schrijven", error);
  }
  if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    DeleteFileW(temp.c_str());
    Fail(path, "niet vervangen", error);
  }
}

}  // namespace vexo::builder
