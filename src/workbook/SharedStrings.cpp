#include "workbook/SharedStrings.h"

#include "data/Utf8.h"
#include "workbook/StringItem.h"
#include "workbook/XmlReader.h"

namespace vexo::workbook {

SharedStrings SharedStrings::Read(std::string_view document, std::string_view partName,
                                  size_t maxItems) {
  SharedStrings strings;
  XmlReader reader(document, partName);
  for (XmlReader::Token token = reader.Next(); token != XmlReader::Token::End;
       token = reader.Next()) {
    if (token != XmlReader::Token::StartElement) continue;
    if (reader.Depth() == 1 && reader.Name() != "sst")
      reader.Fail("is geen tabel van gedeelde teksten (<sst>)");
    if (reader.Depth() == 2 && reader.Name() == "si") {
      if (strings.ends_.size() == maxItems)
        reader.Fail("houdt meer teksten dan bij de grootte van het bestand past");
      const std::string text = ReadStringItem(reader);
      strings.notUtf8_.push_back(!vexo::IsUtf8(text));
      strings.texts_ += text;
      // Parts are at most 64 MB, so their text fits 32 bits.
      strings.ends_.push_back(static_cast<uint32_t>(strings.texts_.size()));
    }
  }
  return strings;
}

std::string_view SharedStrings::At(size_t index) const {
  const TextRef ref = Ref(index);
  return std::string_view(texts_).substr(ref.start, ref.length);
}

TextRef SharedStrings::Ref(size_t index) const {
  const uint32_t begin = index == 0 ? 0 : ends_[index - 1];
  return {begin, ends_[index] - begin, false};
}

}  // namespace vexo::workbook
