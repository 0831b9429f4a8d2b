#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A small RFC 4180 reader: fields separated by one delimiter, optionally in
// double quotes (a doubled quote stands for one quote, and a quoted field may
// hold delimiters and line breaks); lines end in LF, CRLF or CR. Blank lines
// and lines that start with '#' are skipped, so a file can carry comments.
namespace vexo::builder {

struct CsvRow {
  int line = 0;  // the line on which the row starts, counted from 1
  std::vector<std::u32string> fields;
};

class CsvError : public std::runtime_error {
 public:
  CsvError(int line, const std::string& reason) : std::runtime_error(reason), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// Throws CsvError for a quoted field that is never closed or that is followed
// by more text before the next delimiter.
std::vector<CsvRow> ParseCsv(std::u32string_view text, char32_t delimiter);

// The delimiter of the first row that is not blank or a comment: whichever of
// ';', ',' and tab appears most often outside quotes there (',' when none does).
char32_t DetectDelimiter(std::u32string_view text);

}  // namespace vexo::builder
