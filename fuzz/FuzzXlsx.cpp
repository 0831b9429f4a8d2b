// Fuzz target: arbitrary bytes into the .xlsx reader. The outcome is either a
// WorkbookError with a message or a sheet that keeps the reader's promises
// (FuzzWorkbook.h): no crash, no hang, no other exception.
#include <cstdint>
#include <string_view>

#include "FuzzWorkbook.h"
#include "workbook/XlsxSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexo;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    fuzz::CheckSheet(workbook::ReadXlsxSheet(bytes), size);
  } catch (const workbook::WorkbookError& error) {
    FUZZ_CHECK(error.what()[0] != '\0');
  }
  return 0;
}
