#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "window/StartRequest.h"

namespace vexo {

// One running Vexo.exe per user session: a later start (a shortcut key, the
// Start menu) asks the running copy to bring its window back and ends before
// it makes any window of its own.
//
// A mutex in the session's namespace, named after the user's SID and open to
// the user alone, says that a copy runs. The running copy listens on a
// message-only window of a class of Vexo's own, titled with the SID; a later
// start speaks only to such a window whose process runs as the same user in
// the same session, and waits for it at most kAnswerLimitMs. Where the name is
// held by someone else it works alone; a copy of the user's that does not
// answer in time is reported, and no second window opens beside it.
//
// Files to load travel as WM_COPYDATA. Windows tells no receiver who sent a
// message; what keeps strangers out is that only a program in this session, at
// the user's integrity level or above, can send to the user's windows (UIPI),
// and such a program can do all that the user can. The names are checked all
// the same (size, form, absolute paths), and loading them asks as any load does.
class Win32SingleInstance {
 public:
  // A later start's whole wait: for a copy that is starting at the same
  // moment to listen, and for its answer.
  static constexpr DWORD kAnswerLimitMs = static_cast<DWORD>(kHandOverAnswerLimit.count());

  // Takes the mutex, or finds it taken.
  Win32SingleInstance();
  ~Win32SingleInstance();
  Win32SingleInstance(const Win32SingleInstance&) = delete;
  Win32SingleInstance& operator=(const Win32SingleInstance&) = delete;

  // The most that the names of the files to load may take, in UTF-16 bytes.
  static constexpr size_t kMaxFilesBytes = kMaxHandedOverNames;

  // HandedOver when a running copy of this user has brought its window back
  // and taken the `files` to load (absolute paths, UTF-8); NoAnswer when a
  // copy of the user's runs but none answered in time; NoneRuns when none runs.
  HandOverOutcome HandOverToRunningCopy(const std::vector<std::string>& files = {}) const;

  // Becomes the running copy: a later start calls `bringBack`, which says
  // whether the window came back (false once the program is ending), then
  // `load` with its files, once the later start has its answer.
  void Listen(std::function<bool()> bringBack,
              std::function<void(std::vector<std::string>)> load = {});

  // The names, for tests: the mutex's, and the listening window's class and
  // title.
  static std::wstring MutexName();
  static const wchar_t* ListenerClass();
  static std::wstring ListenerTitle();

 private:
  static LRESULT CALLBACK ListenerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  bool TryRunningCopy(HWND listener, DWORD waitMs, const std::wstring& names) const;
  LRESULT TakeFiles(const COPYDATASTRUCT& data);

  std::vector<BYTE> user_;  // the SID this process runs as
  HANDLE mutex_ = nullptr;
  bool another_ = false;  // the mutex was there, made by this user
  HWND listener_ = nullptr;
  std::function<bool()> bringBack_;
  std::function<void(std::vector<std::string>)> load_;
  std::vector<std::string> filesToLoad_;
};

// The files in a WM_COPYDATA request's bytes: UTF-16 absolute paths, each
// ending in a NUL; none when anything else is there.
std::vector<std::string> FilesInRequest(const void* bytes, size_t size);

// This process's user: its SID, empty when the token cannot be read.
std::vector<BYTE> CurrentUserSid();
// Whether process `pid` runs as `user` in this process's session.
bool ProcessIsOurs(DWORD pid, const std::vector<BYTE>& user);

}  // namespace vexo
