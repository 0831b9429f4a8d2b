#pragma once

#include <string>
#include <vector>

#include "builder/Csv.h"
#include "builder/ListFileBuild.h"

// The rows of one input, whatever it is: CSV text (UTF-8 or Windows-1252, any
// of the usual delimiters) or the first sheet of an Excel workbook (.xls or
// .xlsx), recognised by its content, never by its name.
namespace vexo::builder {

struct InputRows {
  std::vector<CsvRow> rows;  // a row's `line` is the CSV line, or the sheet's row number
  bool workbook = false;
};

// Throws BuildError naming the file for a CSV or workbook that cannot be read.
InputRows ReadInputRows(const InputFile& input);

// Where a row of an input is, for messages: "name:12" for CSV lines, as
// compilers and editors say it, and "name, rij 12" for a row of a sheet, as
// the spreadsheet numbers it.
std::string InputLocation(const InputFile& input, int line);

}  // namespace vexo::builder
