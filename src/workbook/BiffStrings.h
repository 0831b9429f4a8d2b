#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "workbook/BiffRecords.h"

// The strings of a BIFF8 workbook: UTF-16 text, stored either as it is or
// "compressed" to one byte a character when every character is below U+0100.
namespace vexo::workbook {

// Where a string lies in a TextPool.
struct TextSpan {
  size_t start = 0;
  size_t length = 0;
};

// The text of all strings read from a workbook in one buffer, so that a string
// that many cells show is held once until the sheet is put together.
class TextPool {
 public:
  // Appends the characters of UTF-16 `units`; a surrogate without its other
  // half becomes U+FFFD.
  TextSpan Add(std::u16string_view units);
  std::u32string_view View(TextSpan span) const;

 private:
  std::u32string chars_;
};

// An XLUnicodeString (the text of LABEL, RSTRING and STRING records): a
// character count, a flag byte with the width, the characters.
TextSpan ReadUnicodeString(ContinuedData& data, TextPool& pool);

// The shared strings of an SST record and its CONTINUE records: as many as
// the record says it holds (it must hold them), each an
// XLUnicodeRichExtendedString whose formatting runs and phonetic data are
// skipped.
std::vector<TextSpan> ReadSharedStrings(ContinuedData& data, TextPool& pool);

}  // namespace vexo::workbook
