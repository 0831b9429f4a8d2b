#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace vexo::workbook {

// A workbook that cannot be read: `what()` says in Dutch what is wrong with it,
// without the file's name (the caller adds that). Inside a reader it says only
// what is broken ("het blad is afgebroken"); the reader's entry point
// (ReadWorkbook) says of which kind of workbook.
class WorkbookError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A reader's last word on a file, whose message is whole and passes the entry
// point as it is: a file refused for what it is rather than for a fault in it
// (no workbook of its kind, an older version, a password), or a broken one
// once the entry point has said so.
class WorkbookRefusal : public WorkbookError {
 public:
  using WorkbookError::WorkbookError;
};

// A reader's entry point runs its work through this: a WorkbookError comes out
// as "geen geldige Excel-werkmap<kind>: <what is broken>", a WorkbookRefusal
// as it is. `kind` names the format where the message needs it (" (.xlsx)").
template <typename Read>
void ReadWorkbook(std::string_view kind, Read&& read) {
  try {
    std::forward<Read>(read)();
  } catch (const WorkbookRefusal&) {
    throw;
  } catch (const WorkbookError& broken) {
    throw WorkbookRefusal("geen geldige Excel-werkmap" + std::string(kind) + ": " + broken.what());
  }
}

}  // namespace vexo::workbook
