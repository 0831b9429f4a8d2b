#include "TerminalText.h"

#include "data/Utf8.h"

namespace vexo::tools {
namespace {

void AppendEscape(std::string& out, const char* prefix, int digits, unsigned value) {
  out += prefix;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    out += "0123456789abcdef"[(value >> shift) & 0xF];
}

// The length a UTF-8 sequence has by its lead byte; 0 for a byte that cannot lead.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::string VisibleControls(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t at = 0;
  while (at < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const size_t length = SequenceLength(lead);
    // Utf8.h holds the rule for what is valid (overlong forms, surrogates...).
    const auto decoded =
        length == 0 || at + length > utf8.size() ? std::nullopt : FromUtf8(utf8.substr(at, length));
    if (!decoded || decoded->size() != 1) {
      AppendEscape(out, "\\x", 2, lead);
      ++at;
      continue;
    }
    const char32_t ch = (*decoded)[0];
    if (ch < 0x20 || ch == 0x7F)
      AppendEscape(out, "\\x", 2, static_cast<unsigned>(ch));
    else if (ch >= 0x80 && ch <= 0x9F)
      AppendEscape(out, "\\u", 4, static_cast<unsigned>(ch));
    else
      out.append(utf8.substr(at, length));
    at += length;
  }
  return out;
}

std::string MessageLine(std::string_view text) {
  return VisibleControls(text) + '\n';
}

}  // namespace vexo::tools
