#include "PrintedRows.h"

#include <algorithm>
#include <limits>

#include "TerminalText.h"
#include "data/Utf8.h"
#include "data/VexoError.h"

namespace vexo::tools {

PrintedRows::PrintedRows(std::ostream& out, bool escapeControls)
    : out_(out), escapeControls_(escapeControls) {}

void PrintedRows::Clear() {
  count_ = 0;
}

void PrintedRows::Append(const std::u32string& row) {
  const std::string text = ToUtf8(row);
  out_ << (escapeControls_ ? VisibleControls(text) : text) << '\n';
  ++count_;
}

int16_t PrintedRows::Count() const {
  return static_cast<int16_t>(std::min<int64_t>(count_, std::numeric_limits<int16_t>::max()));
}

void PrintedRows::Select(int16_t index) {
  if (index < 0 || index >= Count())
    throw VexoError(ErrorCause::InvalidIndex, "no row " + std::to_string(index) + " to select");
}

}  // namespace vexo::tools
