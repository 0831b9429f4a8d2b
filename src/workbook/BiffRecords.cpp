#include "workbook/BiffRecords.h"

#include <algorithm>

namespace vexo::workbook {

BiffRecords::BiffRecords(std::string_view stream, size_t position)
    : stream_(stream.substr(std::min(position, stream.size())),
              "het laatste record loopt voorbij het einde van de werkmap") {}

std::optional<BiffRecord> BiffRecords::Next() {
  if (stream_.AtEnd()) return std::nullopt;
  BiffRecord record;
  record.type = stream_.U16();
  const uint16_t size = stream_.U16();
  record.data = stream_.Bytes(size);
  return record;
}

std::vector<std::string_view> BiffRecords::WithContinues(const BiffRecord& record) {
  std::vector<std::string_view> parts{record.data};
  while (true) {
    ByteCursor ahead = stream_;
    if (ahead.Left() < 4 || ahead.U16() != kContinueRecord) return parts;
    parts.push_back(Next()->data);
  }
}

ContinuedData::ContinuedData(std::vector<std::string_view> parts, std::string_view cutOff)
    : parts_(std::move(parts)), cutOff_(cutOff), part_(parts_.empty() ? "" : parts_[0], cutOff) {}

void ContinuedData::CutOff() const {
  throw WorkbookError(std::string(cutOff_));
}

void ContinuedData::NextPart() {
  if (nextPart_ == parts_.size()) CutOff();
  part_ = ByteCursor(parts_[nextPart_++], cutOff_);
}

bool ContinuedData::AtEnd() {
  while (part_.AtEnd() && nextPart_ < parts_.size()) NextPart();
  return part_.AtEnd();
}

uint8_t ContinuedData::U8() {
  AtEnd();  // on to the part that holds the byte, if any
  return part_.U8();
}

uint16_t ContinuedData::U16() {
  const uint8_t low = U8();
  return static_cast<uint16_t>(low | U8() << 8);
}

uint32_t ContinuedData::U32() {
  const uint16_t low = U16();
  return low | uint32_t{U16()} << 16;
}

void ContinuedData::Skip(uint64_t count) {
  while (count > 0) {
    if (AtEnd()) CutOff();
    const uint64_t step = std::min<uint64_t>(count, part_.Left());
    part_.Skip(step);
    count -= step;
  }
}

void ContinuedData::Characters(size_t count, bool wide, std::u16string& units) {
  while (count > 0) {
    if (part_.AtEnd()) {
      // The characters go on in the next part, behind a byte with their width.
      NextPart();
      wide = (part_.U8() & 1) != 0;
    }
    const size_t taken = std::min(count, part_.Left() / (wide ? 2 : 1));
    if (taken == 0) CutOff();  // half a character at the end of a part
    for (size_t i = 0; i < taken; ++i)
      units.push_back(wide ? static_cast<char16_t>(part_.U16())
                           : static_cast<char16_t>(part_.U8()));
    count -= taken;
  }
}

}  // namespace vexo::workbook
