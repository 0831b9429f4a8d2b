#include "workbook/WorkbookFile.h"

#include "workbook/XlsSheet.h"
#include "workbook/XlsxSheet.h"

namespace vexo::workbook {
namespace {

constexpr std::string_view kCompoundFileSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr std::string_view kZipLocalHeader = "PK\x03\x04";

}  // namespace

FileKind DetectFileKind(std::string_view bytes) {
  if (bytes.starts_with(kCompoundFileSignature)) return FileKind::Xls;
  if (bytes.starts_with(kZipLocalHeader)) return FileKind::Xlsx;
  return FileKind::Text;
}

void ReadFirstSheet(std::string_view bytes, FileKind kind, const SheetRowHandler& onRow) {
  switch (kind) {
    case FileKind::Xls:
      return ReadXlsSheet(bytes, onRow);
    case FileKind::Xlsx:
      return ReadXlsxSheet(bytes, onRow);
    case FileKind::Text:
      break;
  }
  throw WorkbookError("geen Excel-werkmap");
}

}  // namespace vexo::workbook
