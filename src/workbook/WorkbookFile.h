#pragma once

#include <string_view>

#include "workbook/Sheet.h"

// Recognising a workbook by its content, and reading its first worksheet.
namespace vexo::workbook {

enum class FileKind {
  Text,  // anything else: read as CSV text
  Xls,   // an OLE compound file (Excel 97-2003, BIFF8)
  Xlsx,  // a ZIP archive (Office Open XML)
};

// By the first bytes only: the compound file's and the ZIP local header's signatures.
FileKind DetectFileKind(std::string_view bytes);

// The first worksheet of an .xls or .xlsx file. Throws WorkbookError. Time and
// memory grow linearly with the size of `bytes`, whatever the file claims.
Sheet ReadFirstSheet(std::string_view bytes, FileKind kind);

}  // namespace vexo::workbook
