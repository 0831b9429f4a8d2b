/*
 * Decodes input text lazily. The constructor picks the encoding once for the whole input and
 * decodes the first character. Each Advance moves past the current character's bytes and decodes
 * the next.
 */
#include "builder/InputText.h"

#include <cstdint>

#include "data/Cp1252.h"
#include "data/Utf8.h"

namespace vexo::builder {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

InputText::InputText(std::string_view bytes)
    : bytes_(bytes), encoding_(IsUtf8(bytes) ? InputEncoding::Utf8 : InputEncoding::Windows1252) {
  if (encoding_ == InputEncoding::Utf8 && bytes_.starts_with(kByteOrderMark))
    at_ = kByteOrderMark.size();
  Load();
}

char32_t InputText::Decode(size_t at, size_t& width) const {
  if (encoding_ == InputEncoding::Windows1252) {
    width = 1;
    return DecodeCp1252(static_cast<uint8_t>(bytes_[at]));
  }
  // Valid throughout: the constructor has checked every byte.
  return DecodeUtf8Char(bytes_.substr(at), width).value_or(U'\uFFFD');
}

void InputText::Load() {
  // At the end width_ stays 0, so a further Advance no longer moves the position and current_
  // keeps its last value.
  width_ = 0;
  if (!AtEnd()) current_ = Decode(at_, width_);
}

std::optional<char32_t> InputText::PeekNext() const {
  const size_t next = at_ + width_;
  if (next >= bytes_.size()) return std::nullopt;
  size_t width = 0;
  return Decode(next, width);
}

void InputText::Advance() {
  at_ += width_;
  Load();
}

}  // namespace vexo::builder
