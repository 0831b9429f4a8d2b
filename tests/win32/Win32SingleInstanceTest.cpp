// One running Vexo.exe per user session: a second start brings the running
// window back (restored, the entry selected, in front) and ends with status 0
// before it makes any window; a name held by someone else or a running copy
// that does not answer never keeps a start from opening its own window.
#include <gtest/gtest.h>
// clang-format off
#include "Win32TestSupport.h"  // windows.h before the security headers
// clang-format on
#include <aclapi.h>
#include <sddl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "data/File.h"
#include "data/Win32Text.h"
#include "support/TempDir.h"
#include "win32/Win32SingleInstance.h"

namespace vexo::test {
namespace {

using namespace std::chrono_literals;

// Milliseconds since `start`.
long long Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

// A mutex made by the test under Vexo's name, with the given security
// descriptor.
class HeldName {
 public:
  explicit HeldName(const wchar_t* sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor,
                                                              nullptr)) {
      return;
    }
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    mutex_ = CreateMutexW(&attributes, FALSE, Win32SingleInstance::MutexName().c_str());
    LocalFree(descriptor);
  }
  ~HeldName() {
    if (mutex_ != nullptr) CloseHandle(mutex_);
  }
  bool Held() const { return mutex_ != nullptr; }
  // Whether the user owns it (the token's default owner may be a group).
  bool OwnedByUser() const {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(mutex_, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                        nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
      return false;
    }
    const std::vector<BYTE> user = CurrentUserSid();
    const bool owned = EqualSid(const_cast<BYTE*>(user.data()), owner) != FALSE;
    LocalFree(descriptor);
    return owned;
  }

 private:
  HANDLE mutex_ = nullptr;
};

TEST(Win32SingleInstanceTest, LaterStartReachesTheRunningCopyWhichBringsItsWindowBack) {
  Win32SingleInstance running;
  EXPECT_EQ(running.HandOverToRunningCopy(), HandOverOutcome::NoneRuns) << "nobody ran before";
  int wanted = 0;
  running.Listen([&] {
    ++wanted;
    return true;
  });
  EXPECT_EQ(Win32SingleInstance().HandOverToRunningCopy(), HandOverOutcome::HandedOver);
  EXPECT_EQ(wanted, 1);
  EXPECT_EQ(Win32SingleInstance().HandOverToRunningCopy(), HandOverOutcome::HandedOver);
  EXPECT_EQ(wanted, 2);
}

TEST(Win32SingleInstanceTest, NameIsPerUserAndOpenToTheUserAlone) {
  const std::wstring name = Win32SingleInstance::MutexName();
  EXPECT_EQ(name.rfind(L"Local\\Vexo-S-1-", 0), 0U) << NarrowToUtf8(name.c_str());
  Win32SingleInstance running;
  const HANDLE opened = OpenMutexW(READ_CONTROL | SYNCHRONIZE, FALSE, name.c_str());
  ASSERT_NE(opened, nullptr);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  PSID owner = nullptr;
  PACL dacl = nullptr;
  ASSERT_EQ(GetSecurityInfo(opened, SE_KERNEL_OBJECT,
                            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                            &dacl, nullptr, &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  wchar_t* text = nullptr;
  ASSERT_TRUE(ConvertSecurityDescriptorToStringSecurityDescriptorW(
      descriptor, SDDL_REVISION_1, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &text,
      nullptr));
  const std::wstring sid = Win32SingleInstance::ListenerTitle();
  // One entry, for the user: nobody else may open it.
  EXPECT_EQ(std::wstring(text), L"O:" + sid + L"D:P(A;;GA;;;" + sid + L")");
  LocalFree(text);
  LocalFree(descriptor);
  CloseHandle(opened);
}

// Someone else has the name: a mutex the user may not open, or one the user
// may open but did not make (another user cannot make one in the user's
// name). This start neither waits nor listens.
TEST(Win32SingleInstanceTest, NameHeldBySomeoneElseLeavesThisStartAlone) {
  struct Case {
    const char* what;
    const wchar_t* sddl;
    bool ownedByUser;  // the case needs the mutex owned by the user, or by someone else
  };
  const Case cases[] = {
      {"closed to the user", L"D:P", true},
      {"closed to the user, another owner", L"D:P", false},
      {"open to all, another owner", L"D:(A;;GA;;;WD)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HeldName held(c.sddl);
    ASSERT_TRUE(held.Held());
    if (held.OwnedByUser() != c.ownedByUser) {
      // Which owner a new object gets is the token's default: the user on
      // Windows, a group under Wine.
      std::printf("note: here the test cannot make a mutex %s\n", c.what);
      continue;
    }
    Win32SingleInstance vexo;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(vexo.HandOverToRunningCopy(), HandOverOutcome::NoneRuns);
    EXPECT_LT(Since(start), 500) << "it waited for a copy that is not there";
    vexo.Listen([] { return true; });
    EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, Win32SingleInstance::ListenerClass(), nullptr),
              nullptr)
        << "it listened where later starts do not look";
  }
}

// A running copy that says no (it is ending) or does not answer at all (its
// thread hangs): the later start gives up within the answer limit and says
// so, rather than open a second window.
TEST(Win32SingleInstanceTest, RunningCopyThatDoesNotAnswerCostsAtMostTheAnswerLimit) {
  {
    Win32SingleInstance ending;
    ending.Listen([] { return false; });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Win32SingleInstance().HandOverToRunningCopy(), HandOverOutcome::NoAnswer);
    EXPECT_LT(Since(start), 2 * Win32SingleInstance::kAnswerLimitMs);
  }
  std::atomic<bool> listening = false;
  const HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread hung([&] {
    Win32SingleInstance running;
    running.Listen([] { return true; });
    listening = true;
    WaitForSingleObject(release, 20000);  // no messages pumped meanwhile
  });
  while (!listening) std::this_thread::sleep_for(1ms);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Win32SingleInstance().HandOverToRunningCopy(), HandOverOutcome::NoAnswer);
  EXPECT_LT(Since(start), 2 * Win32SingleInstance::kAnswerLimitMs);
  SetEvent(release);
  hung.join();
  CloseHandle(release);
}

TEST(Win32SingleInstanceTest, OnlyProcessesOfThisUserInThisSessionAreOurs) {
  const std::vector<BYTE> user = CurrentUserSid();
  ASSERT_FALSE(user.empty());
  EXPECT_TRUE(ProcessIsOurs(GetCurrentProcessId(), user));
  PSID system = nullptr;
  ASSERT_TRUE(ConvertStringSidToSidW(L"S-1-5-18", &system));
  const std::vector<BYTE> other(static_cast<BYTE*>(system),
                                static_cast<BYTE*>(system) + GetLengthSid(system));
  LocalFree(system);
  EXPECT_FALSE(ProcessIsOurs(GetCurrentProcessId(), other));
  EXPECT_FALSE(ProcessIsOurs(0xFFFFFFF0, user)) << "no such process";
}

// --- Vexo.exe started twice ----------------------------------------------------

std::filesystem::path ThisProgramsFolder() {
  return std::filesystem::path(WidenUtf8(RunningExecutablePath())).parent_path();
}

std::vector<HWND> VexoWindows() {
  std::vector<HWND> found;
  EnumWindows(
      [](HWND hwnd, LPARAM data) -> BOOL {
        wchar_t name[64] = {};
        GetClassNameW(hwnd, name, 64);
        if (std::wstring(name) == L"VexoForm1")
          reinterpret_cast<std::vector<HWND>*>(data)->push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Windows a process makes, seen as it makes them.
class WindowsMadeBy {
 public:
  explicit WindowsMadeBy(DWORD pid) {
    active_ = this;
    hook_ = SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_CREATE, nullptr, OnEvent, pid, 0,
                            WINEVENT_OUTOFCONTEXT);
  }
  ~WindowsMadeBy() {
    if (hook_ != nullptr) UnhookWinEvent(hook_);
    active_ = nullptr;
  }
  bool Hooked() const { return hook_ != nullptr; }
  int Count() const { return count_; }

 private:
  static void CALLBACK OnEvent(HWINEVENTHOOK, DWORD, HWND, LONG object, LONG, DWORD, DWORD) {
    if (active_ != nullptr && object == OBJID_WINDOW) ++active_->count_;
  }
  static inline WindowsMadeBy* active_ = nullptr;
  HWINEVENTHOOK hook_ = nullptr;
  int count_ = 0;
};

class VexoProcess {
 public:
  // Starts Vexo.exe suspended, so a hook can watch it from its first step.
  explicit VexoProcess(const std::filesystem::path& exe) {
    std::wstring commandLine = L"\"" + exe.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    started_ =
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                       nullptr, exe.parent_path().wstring().c_str(), &startup, &process_);
  }
  ~VexoProcess() {
    if (!started_) return;
    if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0) {
      TerminateProcess(process_.hProcess, 1);
      WaitForSingleObject(process_.hProcess, 5000);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  bool Started() const { return started_; }
  DWORD Pid() const { return process_.dwProcessId; }
  void Resume() { ResumeThread(process_.hThread); }
  bool Ended() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0; }
  DWORD ExitCode() const {
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }

 private:
  PROCESS_INFORMATION process_{};
  bool started_ = false;
};

TEST(VexoExeSecondStartTest, BringsTheMinimisedWindowBackAndEndsWithoutAWindow) {
  TempDir dir;
  const std::filesystem::path exe = dir.Path() / "Vexo.exe";
  std::filesystem::copy_file(ThisProgramsFolder() / "Vexo.exe", exe);
  std::filesystem::copy_file(ThisProgramsFolder() / "Vexo.lst", dir.Path() / "Vexo.lst");

  VexoProcess first(exe);
  ASSERT_TRUE(first.Started());
  WindowsMadeBy firstMade(first.Pid());
  ASSERT_TRUE(firstMade.Hooked());
  first.Resume();
  HWND window = nullptr;
  ASSERT_TRUE(PumpUntil(
      [&] {
        const std::vector<HWND> windows = VexoWindows();
        window = windows.empty() ? nullptr : windows.front();
        return window != nullptr && IsWindowVisible(window);
      },
      20s))
      << "the first Vexo.exe showed no window";
  EXPECT_GT(firstMade.Count(), 0) << "the hook sees no windows being made";
  // Something typed, the caret after it, then minimised.
  HWND entry = FindWindowExW(window, nullptr, L"Edit", nullptr);
  ASSERT_NE(entry, nullptr);
  PostChars(entry, L"10");
  // Another process's text comes only by message: GetWindowText reads the caption.
  ASSERT_TRUE(PumpUntil([&] { return SendMessageW(entry, WM_GETTEXTLENGTH, 0, 0) == 2; }));
  SendMessageW(entry, EM_SETSEL, 2, 2);
  ShowWindow(window, SW_MINIMIZE);
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(window) != FALSE; }));

  VexoProcess second(exe);
  ASSERT_TRUE(second.Started());
  WindowsMadeBy secondMade(second.Pid());
  const auto start = std::chrono::steady_clock::now();
  second.Resume();
  const bool ended = PumpUntil([&] { return second.Ended(); }, 20s);
  ASSERT_TRUE(ended) << "the second Vexo.exe is still running";
  std::printf("the second start ended after %lld ms\n", Since(start));
  EXPECT_EQ(second.ExitCode(), 0U);
  Pump(100ms);  // events of the second process still on their way
  EXPECT_EQ(secondMade.Count(), 0) << "the second start made a window";
  EXPECT_EQ(VexoWindows(), std::vector<HWND>{window});

  // The first window is back: restored, its entry selected, in front.
  EXPECT_TRUE(PumpUntil([&] { return !IsIconic(window) && IsWindowVisible(window); }, 5s));
  const auto selection = static_cast<DWORD>(SendMessageW(entry, EM_GETSEL, 0, 0));
  EXPECT_EQ(LOWORD(selection), 0);
  EXPECT_EQ(HIWORD(selection), 2);
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == window; }, 5s))
      << "the window did not come to the front";
  EXPECT_FALSE(first.Ended());
}

}  // namespace
}  // namespace vexo::test
