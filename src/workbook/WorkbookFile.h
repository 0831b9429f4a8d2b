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

// The rows of the first worksheet of an .xls or .xlsx file, handed to `onRow`
// one at a time. Throws WorkbookError. Time and memory grow linearly with the
// size of `bytes`, whatever the file claims (data/InputLimits.h).
void ReadFirstSheet(std::string_view bytes, FileKind kind, const SheetRowHandler& onRow);

}  // namespace vexo::workbook
