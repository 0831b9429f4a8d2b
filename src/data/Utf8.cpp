#include "data/Utf8.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace vexo {
namespace {

// One iconv conversion, closed when it goes out of scope.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv cannot convert");
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much as it can; returns false at the first malformed input,
  // with `in` and `inLeft` pointing at it.
  bool Run(char*& in, size_t& inLeft, std::string& out) {
    char buffer[1024];
    while (inLeft > 0) {
      char* outPtr = buffer;
      size_t outLeft = sizeof buffer;
      const size_t rc = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
      out.append(buffer, static_cast<size_t>(outPtr - buffer));
      if (rc == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t cd_;
};

std::u32string FromUtf32Bytes(const std::string& bytes) {
  std::u32string text(bytes.size() / 4, U'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t ch = 0;
    for (size_t b = 0; b < 4; ++b)
      ch |= static_cast<char32_t>(static_cast<unsigned char>(bytes[4 * i + b])) << (8 * b);
    text[i] = ch;
  }
  return text;
}

}  // namespace

std::string ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t ch : text) {
    if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = 0xFFFD;
    if (ch < 0x80) {
      out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
      out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
      out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
      out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
  }
  return out;
}

std::optional<std::u32string> FromUtf8(std::string_view bytes) {
  std::string input(bytes);
  char* in = input.data();
  size_t inLeft = input.size();
  std::string utf32;
  Converter converter("UTF-32LE", "UTF-8");
  if (!converter.Run(in, inLeft, utf32)) return std::nullopt;
  return FromUtf32Bytes(utf32);
}

std::u32string FromUtf8Lenient(std::string_view bytes) {
  std::string input(bytes);
  char* in = input.data();
  size_t inLeft = input.size();
  std::u32string text;
  Converter converter("UTF-32LE", "UTF-8");
  while (true) {
    std::string utf32;
    const bool done = converter.Run(in, inLeft, utf32);
    text += FromUtf32Bytes(utf32);
    if (done) break;
    text.push_back(U'\uFFFD');  // skip one malformed byte and go on
    ++in;
    --inLeft;
  }
  return text;
}

}  // namespace vexo
