#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "workbook/SheetBuilder.h"

// The shared string table of a workbook (xl/sharedStrings.xml): the texts that
// cells of type "s" refer to by their index.
namespace vexo::workbook {

class SharedStrings {
 public:
  SharedStrings() = default;  // a workbook without the part: no strings

  // The part's <si> items in order, at most `maxItems`. Throws WorkbookError.
  static SharedStrings Read(std::string_view document, std::string_view partName,
                            size_t maxItems);

  size_t Count() const { return ends_.size(); }
  // UTF-8, as stored; `index` < Count().
  std::string_view At(size_t index) const;
  // Where that text lies in Texts().
  TextRef Ref(size_t index) const;
  // Whether that text is valid UTF-8 (found out once, when the table is read).
  bool IsUtf8(size_t index) const { return !notUtf8_[index]; }
  const std::string& Texts() const { return texts_; }

 private:
  // One buffer for all texts: a table of many short strings costs no more
  // than the part's own text, whatever the count of items.
  std::string texts_;
  std::vector<uint32_t> ends_;
  std::vector<bool> notUtf8_;
};

}  // namespace vexo::workbook
