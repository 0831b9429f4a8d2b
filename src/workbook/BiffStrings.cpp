#include "workbook/BiffStrings.h"

#include "data/Utf16.h"
#include "workbook/Sheet.h"

namespace vexo::workbook {
namespace {

constexpr uint8_t kWide = 0x01;      // fHighByte: two bytes a character
constexpr uint8_t kPhonetic = 0x04;  // fExtSt: phonetic data follows the runs
constexpr uint8_t kRich = 0x08;      // fRichSt: formatting runs follow the characters
constexpr size_t kRunSize = 4;

}  // namespace

TextSpan TextPool::Add(std::u16string_view units) {
  const std::u32string text = FromUtf16(units);
  const TextSpan span{chars_.size(), text.size()};
  chars_ += text;
  return span;
}

std::u32string_view TextPool::View(TextSpan span) const {
  return std::u32string_view(chars_).substr(span.start, span.length);
}

TextSpan ReadUnicodeString(ContinuedData& data, TextPool& pool) {
  const uint16_t length = data.U16();
  const bool wide = (data.Byte() & kWide) != 0;
  std::u16string units;
  data.Characters(length, wide, units);
  return pool.Add(units);
}

std::vector<TextSpan> ReadSharedStrings(ContinuedData& data, TextPool& pool) {
  data.U32();  // how many cells show a shared string: nothing to check it by
  const uint32_t count = data.U32();
  std::vector<TextSpan> strings;  // grows with the strings read, never by the count
  std::u16string units;
  while (strings.size() < count) {
    const uint16_t length = data.U16();
    const uint8_t flags = data.Byte();
    const uint16_t runs = flags & kRich ? data.U16() : 0;
    const uint32_t phoneticSize = flags & kPhonetic ? data.U32() : 0;
    units.clear();
    data.Characters(length, (flags & kWide) != 0, units);
    data.Skip(uint64_t{runs} * kRunSize);
    data.Skip(phoneticSize);
    strings.push_back(pool.Add(units));
  }
  return strings;
}

}  // namespace vexo::workbook
