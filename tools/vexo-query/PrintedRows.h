#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "search/ResultList.h"

namespace vexo::tools {

// vexo-query's result list: each row is written, one per line in UTF-8, the
// moment the search appends it, so memory stays the same however many rows
// match. On a terminal a row's control characters are shown as escapes
// (VisibleControls); into a pipe or a file the row's bytes go out as they are.
class PrintedRows : public ResultList {
 public:
  PrintedRows(std::ostream& out, bool escapeControls);
  // A search clears its list before its first row; rows already written stay
  // written, only the count starts again.
  void Clear() override;
  void Append(const std::u32string& row) override;
  // Saturates at 32767, as the window's list does.
  int16_t Count() const override;
  void Select(int16_t index) override;

 private:
  std::ostream& out_;
  bool escapeControls_;
  int64_t count_ = 0;
};

}  // namespace vexo::tools
