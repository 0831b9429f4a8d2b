#pragma once

#include <string>

#include "builder/Csv.h"
#include "builder/ListFileBuild.h"

// The rows of one input, whatever it is: CSV text (UTF-8 or Windows-1252, any
// of the usual delimiters) or the first sheet of an Excel workbook (.xls or
// .xlsx), recognised by its content, never by its name. Rows are handed on one
// at a time, as CsvRow has them.
namespace vexo::builder {

// An input as messages name it.
struct InputName {
  std::string name;
  bool workbook = false;  // its rows are a sheet's

  // Where a row is: "name:12" for CSV lines, as compilers and editors say it,
  // and "name, rij 12" for a row of a sheet, as the spreadsheet numbers it.
  std::string Row(int line) const;
};

InputName NameOf(const InputFile& input);

// Hands the rows of `input` to `onRow` in order: a row's `line` is the CSV
// line, or the sheet's row number. Throws BuildError naming the file for a CSV
// or workbook that cannot be read.
void ReadInputRows(const InputFile& input, const RowHandler& onRow);

}  // namespace vexo::builder
