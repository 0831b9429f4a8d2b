#include "workbook/BiffRecords.h"

#include <algorithm>

#include "workbook/Sheet.h"
#include "workbook/XlsBytes.h"

namespace vexo::workbook {

BiffRecords::BiffRecords(std::string_view stream, size_t position)
    : stream_(stream), position_(std::min(position, stream.size())) {}

std::optional<BiffRecord> BiffRecords::Next() {
  if (position_ == stream_.size()) return std::nullopt;
  const size_t left = stream_.size() - position_;
  if (left < 4 || left - 4 < U16At(stream_, position_ + 2))
    throw WorkbookError("het laatste record loopt voorbij het einde van de werkmap");
  const BiffRecord record{U16At(stream_, position_),
                          stream_.substr(position_ + 4, U16At(stream_, position_ + 2))};
  position_ += 4 + record.data.size();
  return record;
}

std::vector<std::string_view> BiffRecords::WithContinues(const BiffRecord& record) {
  std::vector<std::string_view> parts{record.data};
  while (stream_.size() - position_ >= 4 && U16At(stream_, position_) == kContinueRecord)
    parts.push_back(Next()->data);
  return parts;
}

ContinuedData::ContinuedData(std::vector<std::string_view> parts, std::string cutOff)
    : parts_(std::move(parts)), cutOff_(std::move(cutOff)) {
  if (parts_.empty()) parts_.emplace_back();
}

void ContinuedData::CutOff() const {
  throw WorkbookError(cutOff_);
}

void ContinuedData::SkipFinishedParts() {
  while (LeftInPart() == 0 && part_ + 1 < parts_.size()) {
    ++part_;
    offset_ = 0;
  }
}

bool ContinuedData::AtEnd() {
  SkipFinishedParts();
  return LeftInPart() == 0;
}

uint8_t ContinuedData::Byte() {
  if (AtEnd()) CutOff();
  return ByteAt(parts_[part_], offset_++);
}

uint16_t ContinuedData::U16() {
  const uint8_t low = Byte();
  return static_cast<uint16_t>(low | Byte() << 8);
}

uint32_t ContinuedData::U32() {
  const uint16_t low = U16();
  return low | uint32_t{U16()} << 16;
}

void ContinuedData::Skip(uint64_t count) {
  while (count > 0) {
    if (AtEnd()) CutOff();
    const size_t step = static_cast<size_t>(std::min<uint64_t>(count, LeftInPart()));
    offset_ += step;
    count -= step;
  }
}

void ContinuedData::Characters(size_t count, bool wide, std::u16string& units) {
  while (count > 0) {
    if (LeftInPart() == 0) {
      // The characters go on in the next part, behind a byte with their width.
      if (part_ + 1 == parts_.size()) CutOff();
      ++part_;
      offset_ = 0;
      if (LeftInPart() == 0) CutOff();
      wide = (ByteAt(parts_[part_], offset_++) & 1) != 0;
    }
    const std::string_view part = parts_[part_];
    const size_t taken = std::min(count, LeftInPart() / (wide ? 2 : 1));
    if (taken == 0) CutOff();  // half a character at the end of a part
    for (size_t i = 0; i < taken; ++i) {
      units.push_back(wide ? static_cast<char16_t>(U16At(part, offset_))
                           : static_cast<char16_t>(ByteAt(part, offset_)));
      offset_ += wide ? 2 : 1;
    }
    count -= taken;
  }
}

}  // namespace vexo::workbook
