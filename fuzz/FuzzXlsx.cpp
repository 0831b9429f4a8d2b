// Fuzz target: arbitrary bytes into the .xlsx reader. The outcome is either a
// WorkbookError with a message or a sheet that keeps the reader's promises
// (FuzzWorkbook.h): no crash, no hang, no other exception.
//
// An input that starts with "PK" is the workbook file itself: the archive
// layer takes the mutations. Any other input is a list of parts separated by
// NUL bytes, each its name, a line feed and its content; the target stores
// them in an archive with the right CRCs, so that mutations of the XML reach
// the XML readers.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzWorkbook.h"
#include "StoredZip.h"
#include "workbook/XlsxSheet.h"

namespace {

std::string PackageOfParts(std::string_view input) {
  std::vector<std::pair<std::string_view, std::string_view>> parts;
  while (!input.empty() && parts.size() < 0xFFFF) {
    const std::string_view part = input.substr(0, input.find('\0'));
    input.remove_prefix(std::min(input.size(), part.size() + 1));
    const size_t newline = part.find('\n');
    if (newline == std::string_view::npos) {
      parts.emplace_back(part, std::string_view());
    } else {
      parts.emplace_back(part.substr(0, newline), part.substr(newline + 1));
    }
  }
  return vexo::fuzz::StoredZip(parts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexo;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string package = input.starts_with("PK") ? std::string(input) : PackageOfParts(input);
  try {
    fuzz::CheckSheet(workbook::ReadXlsxSheet(package), package.size());
  } catch (const workbook::WorkbookError& error) {
    FUZZ_CHECK(error.what()[0] != '\0');
  }
  return 0;
}
