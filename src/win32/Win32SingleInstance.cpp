#include "win32/Win32SingleInstance.h"

#include <aclapi.h>
#include <sddl.h>

#include <string_view>
#include <utility>

#include "data/Win32Text.h"

namespace vexo {
namespace {

constexpr wchar_t kListenerClass[] = L"VexoInstance";
// A later start asks with this; the running copy answers kBroughtBack once
// its window is back. Anything else, or no answer in time, is a no.
constexpr UINT kBringBack = WM_APP + 1;
constexpr LRESULT kBroughtBack = 0x56584F;
// A later start with files sends them as WM_COPYDATA of this kind; the running
// copy answers kBroughtBack and loads them once the sender has its answer.
constexpr ULONG_PTR kLoadFiles = 0x4C4F5856;  // "VXOL"
constexpr UINT kLoadQueued = WM_APP + 2;

// Memory the system allocated with LocalAlloc, freed with the owner.
struct LocalMemory {
  HLOCAL memory = nullptr;
  ~LocalMemory() {
    if (memory != nullptr) LocalFree(memory);
  }
};

struct Handle {
  HANDLE handle = nullptr;
  ~Handle() {
    if (handle != nullptr) CloseHandle(handle);
  }
};

std::wstring SidText(const std::vector<BYTE>& sid) {
  wchar_t* text = nullptr;
  if (sid.empty() || !ConvertSidToStringSidW(const_cast<BYTE*>(sid.data()), &text)) return {};
  const LocalMemory owned{text};
  return text;
}

bool IsSid(const std::vector<BYTE>& user, PSID sid) {
  return !user.empty() && sid != nullptr && IsValidSid(sid) &&
         EqualSid(const_cast<BYTE*>(user.data()), sid);
}

std::vector<BYTE> TokenUserSid(HANDLE process) {
  Handle token;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token.handle)) return {};
  DWORD size = 0;
  GetTokenInformation(token.handle, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  if (size == 0 || !GetTokenInformation(token.handle, TokenUser, buffer.data(), size, &size))
    return {};
  const PSID sid = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
  std::vector<BYTE> copy(GetLengthSid(sid));
  if (!CopySid(static_cast<DWORD>(copy.size()), copy.data(), sid)) return {};
  return copy;
}

}  // namespace

std::vector<BYTE> CurrentUserSid() {
  return TokenUserSid(GetCurrentProcess());
}

bool ProcessIsOurs(DWORD pid, const std::vector<BYTE>& user) {
  DWORD ours = 0;
  DWORD theirs = 0;
  if (!ProcessIdToSessionId(GetCurrentProcessId(), &ours) || !ProcessIdToSessionId(pid, &theirs) ||
      ours != theirs) {
    return false;
  }
  const Handle process{OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)};
  if (process.handle == nullptr) return false;
  const std::vector<BYTE> sid = TokenUserSid(process.handle);
  return !sid.empty() && IsSid(user, const_cast<BYTE*>(sid.data()));
}

std::wstring Win32SingleInstance::MutexName() {
  return L"Local\\Vexo-" + SidText(CurrentUserSid());
}

const wchar_t* Win32SingleInstance::ListenerClass() {
  return kListenerClass;
}

std::wstring Win32SingleInstance::ListenerTitle() {
  return SidText(CurrentUserSid());
}

Win32SingleInstance::Win32SingleInstance() : user_(CurrentUserSid()) {
  const std::wstring sid = SidText(user_);
  if (sid.empty()) return;  // nobody to name it after: this start works alone
  // Owned by the user and open to the user alone: another user can neither
  // open it nor have made it in the user's name.
  const std::wstring sddl = L"O:" + sid + L"D:P(A;;GA;;;" + sid + L")";
  LocalMemory descriptor;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                            &descriptor.memory, nullptr)) {
    return;
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.memory, FALSE};
  mutex_ = CreateMutexW(&attributes, FALSE, MutexName().c_str());
  if (mutex_ == nullptr || GetLastError() != ERROR_ALREADY_EXISTS) return;
  // It was there before: a copy of ours runs only if this user made it.
  PSID owner = nullptr;
  LocalMemory found;
  if (GetSecurityInfo(mutex_, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                      nullptr, nullptr, &found.memory) == ERROR_SUCCESS) {
    another_ = IsSid(user_, owner);
  }
  if (!another_) {
    CloseHandle(mutex_);
    mutex_ = nullptr;
  }
}

Win32SingleInstance::~Win32SingleInstance() {
  if (listener_ != nullptr && IsWindow(listener_)) DestroyWindow(listener_);
  if (mutex_ != nullptr) CloseHandle(mutex_);
}

HandOverOutcome Win32SingleInstance::HandOverToRunningCopy(const std::vector<std::string>& files) const {
  if (!another_) return HandOverOutcome::NoneRuns;
  std::wstring names;
  for (const std::string& file : files) names += WidenUtf8(file) + L'\0';
  if (names.size() * sizeof(wchar_t) > kMaxFilesBytes) return HandOverOutcome::TooManyFiles;
  const ULONGLONG end = GetTickCount64() + kAnswerLimitMs;
  const std::wstring title = ListenerTitle();
  while (true) {
    HWND listener = nullptr;
    while ((listener = FindWindowExW(HWND_MESSAGE, listener, kListenerClass, title.c_str())) !=
           nullptr) {
      const ULONGLONG now = GetTickCount64();
      if (now >= end) return HandOverOutcome::NoAnswer;
      if (TryRunningCopy(listener, static_cast<DWORD>(end - now), names))
        return HandOverOutcome::HandedOver;
    }
    // The mutex says that a copy of the user's runs: one that is starting at
    // the same moment listens soon; one that never answers is not replaced.
    if (GetTickCount64() >= end) return HandOverOutcome::NoAnswer;
    Sleep(20);
  }
}

bool Win32SingleInstance::TryRunningCopy(HWND listener, DWORD waitMs,
                                         const std::wstring& names) const {
  DWORD pid = 0;
  GetWindowThreadProcessId(listener, &pid);
  if (pid == 0 || !ProcessIsOurs(pid, user_)) return false;
  // This start was just launched by the user, so it may hand the foreground
  // on: the running copy's window comes to the front, not only back.
  AllowSetForegroundWindow(pid);
  DWORD_PTR answer = 0;
  if (names.empty()) {
    return SendMessageTimeoutW(listener, kBringBack, 0, 0, SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT,
                               waitMs, &answer) != 0 &&
           answer == static_cast<DWORD_PTR>(kBroughtBack);
  }
  COPYDATASTRUCT data{kLoadFiles, static_cast<DWORD>(names.size() * sizeof(wchar_t)),
                      const_cast<wchar_t*>(names.data())};
  return SendMessageTimeoutW(listener, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                             SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT, waitMs, &answer) != 0 &&
         answer == static_cast<DWORD_PTR>(kBroughtBack);
}

std::vector<std::string> FilesInRequest(const void* bytes, size_t size) {
  if (bytes == nullptr || size == 0 || size > Win32SingleInstance::kMaxFilesBytes ||
      size % sizeof(wchar_t) != 0)
    return {};
  const std::wstring_view names(static_cast<const wchar_t*>(bytes), size / sizeof(wchar_t));
  if (names.back() != L'\0') return {};
  std::vector<std::string> files;
  for (size_t start = 0; start < names.size();) {
    const size_t end = names.find(L'\0', start);
    const std::wstring_view name = names.substr(start, end - start);
    // A drive (C:\...) or a share (\\server\...): nothing relative to the
    // sender's own folder, which the running copy does not share.
    const bool absolute = (name.size() >= 3 && name[1] == L':' && (name[2] == L'\\' || name[2] == L'/')) ||
                          (name.size() >= 3 && name[0] == L'\\' && name[1] == L'\\');
    if (!absolute) return {};
    files.push_back(NarrowToUtf8(name));
    start = end + 1;
  }
  return files;
}

LRESULT Win32SingleInstance::TakeFiles(const COPYDATASTRUCT& data) {
  if (data.dwData != kLoadFiles) return 0;
  std::vector<std::string> files = FilesInRequest(data.lpData, data.cbData);
  if (files.empty() || !bringBack_ || !bringBack_()) return 0;
  // The sender waits for this answer: the load, which may ask a question,
  // comes after it.
  filesToLoad_ = std::move(files);
  PostMessageW(listener_, kLoadQueued, 0, 0);
  return kBroughtBack;
}

void Win32SingleInstance::Listen(std::function<bool()> bringBack,
                                 std::function<void(std::vector<std::string>)> load) {
  // Not where another user holds the name: later starts would not look here.
  if (mutex_ == nullptr || listener_ != nullptr) return;
  bringBack_ = std::move(bringBack);
  load_ = std::move(load);
  const HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = ListenerProc;
  windowClass.hInstance = module;
  windowClass.lpszClassName = kListenerClass;
  RegisterClassExW(&windowClass);  // fails harmlessly when registered before
  listener_ = CreateWindowExW(0, kListenerClass, ListenerTitle().c_str(), 0, 0, 0, 0, 0,
                              HWND_MESSAGE, nullptr, module, this);
}

LRESULT CALLBACK Win32SingleInstance::ListenerProc(HWND hwnd, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32SingleInstance*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self != nullptr) {
    switch (message) {
      case kBringBack:
        return self->bringBack_ && self->bringBack_() ? kBroughtBack : 0;
      case WM_COPYDATA:
        return self->TakeFiles(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
      case kLoadQueued:
        if (self->load_ && !self->filesToLoad_.empty())
          self->load_(std::exchange(self->filesToLoad_, {}));
        return 0;
      default:
        break;
    }
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace vexo
