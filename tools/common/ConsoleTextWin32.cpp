#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>
#include <streambuf>

#include "ConsoleText.h"
#include "data/Win32Text.h"

namespace vexo::tools {
namespace {

// A stream buffer that hands complete UTF-8 characters to WriteConsoleW, so a
// console shows "Liège" whatever its code page. A character cut by the end of
// the buffer waits for its remaining bytes.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) { setp(buffer_, buffer_ + sizeof buffer_); }

 protected:
  int_type overflow(int_type ch) override {
    if (Flush(false) != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(ch);
      pbump(1);
    }
    return traits_type::not_eof(ch);
  }
  int sync() override { return Flush(true); }

 private:
  // Writes what is complete; keeps an unfinished UTF-8 sequence at the end
  // unless `all`.
  int Flush(bool all) {
    const size_t size = static_cast<size_t>(pptr() - pbase());
    size_t complete = size;
    if (!all) {
      // Step back over continuation bytes to the last lead byte and check
      // whether its sequence is whole.
      size_t lead = size;
      while (lead > 0 && lead > size - 4 && (static_cast<unsigned char>(buffer_[lead - 1]) & 0xC0) == 0x80)
        --lead;
      if (lead > 0) {
        const auto first = static_cast<unsigned char>(buffer_[lead - 1]);
        const size_t need = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
        if (size - (lead - 1) < need) complete = lead - 1;
      }
    }
    const std::wstring wide = NarrowCount(complete);
    DWORD written = 0;
    if (!wide.empty() &&
        !WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr))
      return -1;
    const size_t rest = size - complete;
    for (size_t i = 0; i < rest; ++i) buffer_[i] = buffer_[complete + i];
    setp(buffer_, buffer_ + sizeof buffer_);
    pbump(static_cast<int>(rest));
    return 0;
  }

  std::wstring NarrowCount(size_t count) const {
    if (count == 0) return {};
    const int size = static_cast<int>(count);
    // Invalid bytes become U+FFFD rather than vanishing.
    const int length = MultiByteToWideChar(CP_UTF8, 0, buffer_, size, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, buffer_, size, wide.data(), length);
    return wide;
  }

  HANDLE console_;
  char buffer_[4096];
};

void UseConsoleFor(std::ostream& stream, DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode)) return;
  static ConsoleBuffer* buffers[2] = {};
  ConsoleBuffer*& buffer = buffers[which == STD_OUTPUT_HANDLE ? 0 : 1];
  buffer = new ConsoleBuffer(handle);  // lives as long as the stream
  stream.flush();
  stream.rdbuf(buffer);
}

}  // namespace

std::vector<std::string> PrepareConsole(int argc, char** argv) {
  // Pipes and files get the same bytes as on other systems: UTF-8, lines
  // ending in "\n".
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  UseConsoleFor(std::cout, STD_OUTPUT_HANDLE);
  UseConsoleFor(std::cerr, STD_ERROR_HANDLE);
  // Typed lines arrive as UTF-8 too.
  SetConsoleCP(CP_UTF8);

  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(NarrowToUtf8(wide[i], wcslen(wide[i])));
  LocalFree(wide);
  return arguments;
}

bool InputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

bool OutputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

}  // namespace vexo::tools
