#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "workbook/BiffRecords.h"
#include "workbook/SheetBuilder.h"

// The strings of a BIFF8 workbook: UTF-16 text, stored either as it is or
// "compressed" to one byte a character when every character is below U+0100.
namespace vexo::workbook {

// The text of all strings read from a workbook in one buffer, in UTF-8, so
// that a string that many cells show is held once until its rows are read.
class TextPool {
 public:
  // Appends the characters of UTF-16 `units`; a surrogate without its other
  // half becomes U+FFFD.
  TextRef Add(std::u16string_view units);
  const std::string& Texts() const { return chars_; }

 private:
  std::string chars_;
};

// An XLUnicodeString (the text of LABEL, RSTRING and STRING records): a
// character count, a flag byte with the width, the characters.
TextRef ReadUnicodeString(ContinuedData& data, TextPool& pool);

// The shared strings of an SST record and its CONTINUE records: as many as
// the record says it holds (it must hold them), each an
// XLUnicodeRichExtendedString whose formatting runs and phonetic data are
// skipped. Throws WorkbookError(tooMany) past `maxStrings`.
std::vector<TextRef> ReadSharedStrings(ContinuedData& data, TextPool& pool, size_t maxStrings,
                                       const std::string& tooMany);

}  // namespace vexo::workbook
