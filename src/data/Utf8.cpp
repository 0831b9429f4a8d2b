#include "data/Utf8.h"

namespace vexo {

// Nothing for a malformed, overlong or surrogate sequence, or one cut short.
std::optional<char32_t> DecodeUtf8Char(std::string_view bytes, size_t& used) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  used = 1;
  if (lead < 0x80) return lead;
  size_t length = 0;
  char32_t ch = 0;
  char32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, ch = lead & 0x1Fu, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, ch = lead & 0x0Fu, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, ch = lead & 0x07u, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (bytes.size() < length) return std::nullopt;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0u) != 0x80u) return std::nullopt;
    ch = (ch << 6) | (next & 0x3Fu);
  }
  if (ch < smallest || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;
  used = length;
  return ch;
}

bool IsUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    size_t used = 0;
    if (!DecodeUtf8Char(bytes, used)) return false;
    bytes.remove_prefix(used);
  }
  return true;
}

void AppendUtf8(char32_t ch, std::string& out) {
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

std::string ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t ch : text) AppendUtf8(ch, out);
  return out;
}

std::optional<std::u32string> FromUtf8(std::string_view bytes) {
  std::u32string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    size_t used = 0;
    const auto ch = DecodeUtf8Char(bytes, used);
    if (!ch) return std::nullopt;
    text.push_back(*ch);
    bytes.remove_prefix(used);
  }
  return text;
}

std::u32string FromUtf8Lenient(std::string_view bytes) {
  std::u32string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    size_t used = 0;
    // A malformed byte becomes U+FFFD, and decoding goes on after it.
    text.push_back(DecodeUtf8Char(bytes, used).value_or(U'\uFFFD'));
    bytes.remove_prefix(used);
  }
  return text;
}

}  // namespace vexo
