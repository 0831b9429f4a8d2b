#include "workbook/WorkbookFile.h"

#include "workbook/CompoundFile.h"
#include "workbook/XlsSheet.h"
#include "workbook/XlsxSheet.h"
#include "workbook/ZipArchive.h"

namespace vexo::workbook {

FileKind DetectFileKind(std::string_view bytes) {
  if (CompoundFile::Recognises(bytes)) return FileKind::Xls;
  if (ZipArchive::Recognises(bytes)) return FileKind::Xlsx;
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
