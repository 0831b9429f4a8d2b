// A reader's entry point says once, for every fault found inside the reader,
// that the file is no valid workbook of its kind; a file refused for what it
// is keeps its message as it is.
#include <gtest/gtest.h>

#include <string>

#include "workbook/WorkbookError.h"

namespace vexo::workbook {
namespace {

// The message ReadWorkbook lets out when `read` throws.
template <typename Read>
std::string MessageOf(std::string_view kind, Read read) {
  try {
    ReadWorkbook(kind, read);
  } catch (const WorkbookRefusal& refusal) {
    return refusal.what();
  } catch (const WorkbookError& error) {
    return std::string("not a refusal: ") + error.what();
  }
  return "nothing thrown";
}

TEST(ReadWorkbook, SaysOnceOfWhichKindTheWorkbookIsBroken) {
  EXPECT_EQ(MessageOf("", [] { throw WorkbookError("het blad is afgebroken"); }),
            "geen geldige Excel-werkmap: het blad is afgebroken");
  EXPECT_EQ(MessageOf(" (.xlsx)", [] { throw WorkbookError("het onderdeel 'a' ontbreekt"); }),
            "geen geldige Excel-werkmap (.xlsx): het onderdeel 'a' ontbreekt");
  // A reader run inside another says it once, not twice.
  EXPECT_EQ(MessageOf("", [] { ReadWorkbook("", [] { throw WorkbookError("kapot"); }); }),
            "geen geldige Excel-werkmap: kapot");
}

TEST(ReadWorkbook, LetsARefusalPassAsItIs) {
  EXPECT_EQ(
      MessageOf("", [] { throw WorkbookRefusal("de werkmap is met een wachtwoord beveiligd"); }),
      "de werkmap is met een wachtwoord beveiligd");
  EXPECT_EQ(MessageOf(" (.xlsx)", [] {}), "nothing thrown");
}

}  // namespace
}  // namespace vexo::workbook
