#include "workbook/BiffStrings.h"

#include "data/Utf16.h"
#include "data/Utf8.h"
#include "workbook/Sheet.h"

namespace vexo::workbook {
namespace {

constexpr uint8_t kWide = 0x01;      // fHighByte: two bytes a character
constexpr uint8_t kPhonetic = 0x04;  // fExtSt: phonetic data follows the runs
constexpr uint8_t kRich = 0x08;      // fRichSt: formatting runs follow the characters
constexpr size_t kRunSize = 4;

}  // namespace

TextRef TextPool::Add(std::u16string_view units) {
  const auto start = static_cast<uint32_t>(chars_.size());
  for (const char32_t ch : FromUtf16(units)) AppendUtf8(ch, chars_);
  return {start, static_cast<uint32_t>(chars_.size() - start), false};
}

TextRef ReadUnicodeString(ContinuedData& data, TextPool& pool) {
  const uint16_t length = data.U16();
  const bool wide = (data.U8() & kWide) != 0;
  std::u16string units;
  data.Characters(length, wide, units);
  return pool.Add(units);
}

std::vector<TextRef> ReadSharedStrings(ContinuedData& data, TextPool& pool, size_t maxStrings,
                                       const std::string& tooMany) {
  data.U32();  // how many cells show a shared string: nothing to check it by
  const uint32_t count = data.U32();
  std::vector<TextRef> strings;  // grows with the strings read, never by the count
  std::u16string units;
  while (strings.size() < count) {
    if (strings.size() == maxStrings) throw WorkbookError(tooMany);
    const uint16_t length = data.U16();
    const uint8_t flags = data.U8();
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
