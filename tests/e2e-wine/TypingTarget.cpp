// The application Vexo types into in the end-to-end tests: one window with a
// multi-line EDIT (so a Tab arrives as a character) that, like real
// applications, gives the edit the focus back whenever the window is
// activated, and writes the edit's text to a file (UTF-8) after every change.
//   TypingTarget.exe OUTPUT [--title TITLE] [--grab-after N] [--stamps]
// --grab-after N: once N characters have arrived, a second window of its own
// ("TITLE - grab", writing to OUTPUT.grab) takes the focus, as a program does
// that opens a dialog while the user types.
// --stamps: for the latency scripts. Each change is noted in memory as
// "MILLISECONDS LENGTH" (Unix time), and OUTPUT and OUTPUT.stamps are written
// once the keys have stopped for a moment: a file written at every character
// would add its cost to each character's turn, which an ordinary application
// does not pay.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>

namespace {

struct Recorder {
  HWND window = nullptr;
  HWND edit = nullptr;
  std::wstring outputPath;
};

Recorder target;
Recorder grab;
int grabAfter = 0;  // 0: never
bool stamping = false;
std::string stamps;  // "MILLISECONDS LENGTH" lines not yet written
constexpr UINT_PTR kFlushTimer = 1;
constexpr UINT kFlushAfterMs = 50;

void WriteText(const Recorder& recorder) {
  const int length = GetWindowTextLengthW(recorder.edit);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(recorder.edit, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), bytes, nullptr, nullptr);
  // Written whole to a side file and renamed, so a reader never sees half of it.
  const std::wstring partial = recorder.outputPath + L".part";
  FILE* file = _wfopen(partial.c_str(), L"wb");
  if (file == nullptr) return;
  fwrite(utf8.data(), 1, utf8.size(), file);
  fclose(file);
  MoveFileExW(partial.c_str(), recorder.outputPath.c_str(), MOVEFILE_REPLACE_EXISTING);
}

double UnixMilliseconds() {
  FILETIME now{};
  GetSystemTimePreciseAsFileTime(&now);
  const uint64_t ticks = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  constexpr uint64_t kUnixEpoch = 116444736000000000ULL;  // 1970 in 100 ns since 1601
  return static_cast<double>(ticks - kUnixEpoch) / 10000.0;
}

void NoteChange(const Recorder& recorder) {
  char line[64];
  std::snprintf(line, sizeof line, "%.3f %d\n", UnixMilliseconds(),
                GetWindowTextLengthW(recorder.edit));
  stamps += line;
  SetTimer(recorder.window, kFlushTimer, kFlushAfterMs, nullptr);
}

void FlushStamps(const Recorder& recorder) {
  WriteText(recorder);
  const std::wstring path = recorder.outputPath + L".stamps";
  FILE* file = _wfopen(path.c_str(), L"ab");
  if (file == nullptr) return;
  fwrite(stamps.data(), 1, stamps.size(), file);
  fclose(file);
  stamps.clear();
}

Recorder* RecorderOf(HWND hwnd) {
  if (hwnd == target.window) return &target;
  if (hwnd == grab.window) return &grab;
  return nullptr;
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Recorder* recorder = RecorderOf(hwnd);
  switch (message) {
    case WM_SIZE:
      if (recorder != nullptr) MoveWindow(recorder->edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_ACTIVATE:
      if (recorder != nullptr && LOWORD(wParam) != WA_INACTIVE) SetFocus(recorder->edit);
      return 0;
    case WM_COMMAND:
      if (recorder == nullptr || reinterpret_cast<HWND>(lParam) != recorder->edit ||
          HIWORD(wParam) != EN_CHANGE)
        return 0;
      if (stamping && recorder == &target)
        NoteChange(*recorder);
      else
        WriteText(*recorder);
      if (recorder == &target && grabAfter > 0 && GetWindowTextLengthW(target.edit) >= grabAfter &&
          !IsWindowVisible(grab.window)) {
        ShowWindow(grab.window, SW_SHOW);
        SetForegroundWindow(grab.window);
        SetFocus(grab.edit);
      }
      return 0;
    case WM_TIMER:
      if (recorder == &target && wParam == kFlushTimer) {
        KillTimer(hwnd, kFlushTimer);
        FlushStamps(target);
      }
      return 0;
    case WM_DESTROY:
      if (hwnd == target.window) PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

void Create(Recorder& recorder, HINSTANCE instance, const std::wstring& title, int x, int y) {
  recorder.window = CreateWindowW(L"VexoTypingTarget", title.c_str(), WS_OVERLAPPEDWINDOW, x, y,
                                  400, 200, nullptr, nullptr, instance, nullptr);
  // Without ES_AUTOVSCROLL a multi-line edit refuses, without a word, every
  // character that would start a line below its bottom edge.
  constexpr DWORD kEditStyle =
      WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
  recorder.edit = CreateWindowW(L"EDIT", L"", kEditStyle, 0, 0, 400, 200, recorder.window,
                                nullptr, instance, nullptr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 2) return 2;
  target.outputPath = argv[1];
  std::wstring title = L"Typing target";
  for (int i = 2; i < argc; ++i) {
    if (std::wcscmp(argv[i], L"--stamps") == 0) stamping = true;
    if (i + 1 == argc) break;
    if (std::wcscmp(argv[i], L"--title") == 0) title = argv[++i];
    else if (std::wcscmp(argv[i], L"--grab-after") == 0) grabAfter = _wtoi(argv[++i]);
  }
  grab.outputPath = target.outputPath + L".grab";
  LocalFree(argv);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"VexoTypingTarget";
  RegisterClassW(&windowClass);
  Create(target, instance, title, 400, 300);
  if (grabAfter > 0) Create(grab, instance, title + L" - grab", 450, 350);
  ShowWindow(target.window, show);
  SetFocus(target.edit);
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
