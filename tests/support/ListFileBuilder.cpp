#include "support/ListFileBuilder.h"

#include <algorithm>
#include <stdexcept>

#include "data/Cp1252.h"
#include "data/Utf8.h"

namespace vexo::test {

ListFileBuilder& ListFileBuilder::Key(int postcode, uint8_t key) {
  keys_.at(static_cast<size_t>(postcode - 1000)) = key;
  return *this;
}

ListFileBuilder& ListFileBuilder::Section(uint8_t key, const std::vector<std::string>& utf8Records) {
  std::string bytes;
  for (const auto& record : utf8Records) bytes += Record(record);
  bytes.push_back('\0');
  return RawSection(key, std::move(bytes));
}

ListFileBuilder& ListFileBuilder::RawSection(uint8_t key, std::string bytes) {
  if (key < 65) throw std::invalid_argument("section keys start at 65");
  sections_[key] = std::move(bytes);
  return *this;
}

ListFileBuilder& ListFileBuilder::SectionOffset(uint8_t key, int32_t offset) {
  if (key < 65) throw std::invalid_argument("section keys start at 65");
  forcedOffsets_[key] = offset;
  return *this;
}

ListFileBuilder& ListFileBuilder::Trailer(std::string bytes) {
  trailer_ = std::move(bytes);
  return *this;
}

std::string ListFileBuilder::ToCp1252(const std::string& utf8) {
  const auto text = FromUtf8(utf8);
  if (!text) throw std::invalid_argument("not UTF-8: " + utf8);
  std::string out;
  for (char32_t ch : *text) {
    const auto byte = EncodeCp1252(ch);
    if (!byte) throw std::invalid_argument("not in Windows-1252: " + utf8);
    out.push_back(static_cast<char>(*byte));
  }
  return out;
}

std::string ListFileBuilder::Record(const std::string& utf8) {
  const std::string text = ToCp1252(utf8);
  if (text.empty() || text.size() > 255) throw std::invalid_argument("record length 1 to 255");
  return std::string(1, static_cast<char>(text.size())) + text;
}

std::string ListFileBuilder::Bytes() const {
  int highestKey = 90;
  for (uint8_t key : keys_)
    if (key != 32) highestKey = std::max<int>(highestKey, key);
  for (const auto& [key, bytes] : sections_) highestKey = std::max<int>(highestKey, key);
  for (const auto& [key, offset] : forcedOffsets_) highestKey = std::max<int>(highestKey, key);

  std::string out(keys_.begin(), keys_.end());
  const size_t tableStart = out.size();
  out.resize(tableStart + 4 * static_cast<size_t>(highestKey - 64), '\0');

  auto setOffset = [&](int key, int32_t offset) {
    const size_t at = tableStart + 4 * static_cast<size_t>(key - 65);
    const auto value = static_cast<uint32_t>(offset);
    for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };

  const auto emptySection = static_cast<int32_t>(out.size());
  out.push_back('\0');
  for (int key = 65; key <= highestKey; ++key) setOffset(key, emptySection);
  for (const auto& [key, bytes] : sections_) {
    setOffset(key, static_cast<int32_t>(out.size()));
    out += bytes;
  }
  for (const auto& [key, offset] : forcedOffsets_) setOffset(key, offset);
  out += trailer_;
  return out;
}

std::string EndToEndList() {
  return ListFileBuilder()
      .Key(1000, 'B')
      .Key(4000, 'L')
      .Key(7190, 'E')
      .Key(9572, 'S')
      .Section('B', {"1000 Brussel"})
      .Section('E', {"7190 Écaussinnes"})
      .Section('L', {"3000 Leuven", "4000 Liège", "4020 Luik"})
      // A row of 48 characters as typed: the longest there is, and time for
      // the focus to move while it is typed.
      .Section('S', {"9572 Sint-Martens-Lierde-en-Sint-Maria-Oudenhove"})
      .Bytes();
}

ListFileBuilder WindowTestList() {
  std::vector<std::string> gent;
  for (int i = 1; i <= kWindowTestGentRows; ++i)
    gent.push_back("9000 Gent " + std::string(i < 10 ? "0" : "") + std::to_string(i));
  ListFileBuilder list;
  list.Key(1000, 'B').Key(1020, 'B').Key(9000, 'G');
  list.Section('A', {"2000 Antwerpen", "5300 Andenne", "5537 Anhée"})
      .Section('B', {"1000 Brussel", "1000 Bruxelles", "1020 Laken"})
      .Section('G', gent);
  return list;
}

}  // namespace vexo::test
