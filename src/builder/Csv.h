#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "builder/InputText.h"

// A small RFC 4180 reader: fields separated by one delimiter, optionally in
// double quotes (a doubled quote stands for one quote, and a quoted field may
// hold delimiters and line breaks); lines end in LF, CRLF or CR. Blank lines
// and lines that start with '#' are skipped, so a file can carry comments.
// Rows are handed on one at a time as they are read: memory does not grow with
// the file.
namespace vexo::builder {

struct CsvRow {
  int line = 0;  // the line on which the row starts, counted from 1
  // The row's first limits::kKeptColumns fields, each cut to
  // limits::kMaxFieldLength + 1 characters, so that a field too long to be
  // read still shows that it is.
  std::vector<std::u32string> fields;
  size_t width = 0;  // the fields the row has, kept or not
};

// Called for each row; the row is only valid during the call.
using RowHandler = std::function<void(const CsvRow&)>;

class CsvError : public std::runtime_error {
 public:
  CsvError(int line, const std::string& reason) : std::runtime_error(reason), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// Throws CsvError for a quoted field that is never closed or that is followed
// by more text before the next delimiter, after the rows before it were handed on.
void ReadCsvRows(InputText text, char32_t delimiter, const RowHandler& onRow);

// The delimiter of the first row that is not blank or a comment: whichever of
// ';', ',' and tab appears most often outside quotes there (',' when none does).
char32_t DetectDelimiter(InputText text);

}  // namespace vexo::builder
