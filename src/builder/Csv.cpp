/*
 * Splits CSV text into rows. CsvScanner walks an InputText one character at a time, skips blank
 * lines and '#' lines, and fills one reused CsvRow per data row before handing it to the callback.
 * Each field is read plain, up to the delimiter or the line end, or quoted. line_ is counted at
 * every line break, including those inside quotes, so each row carries the line it starts on.
 * DetectDelimiter reads its own copy of the text, so ReadCsvRows can then start from the beginning
 * with the delimiter it picked.
 */
#include "builder/Csv.h"

#include <array>

#include "data/InputLimits.h"

namespace vexo::builder {
namespace {

class CsvScanner {
 public:
  CsvScanner(InputText text, char32_t delimiter) : text_(text), delimiter_(delimiter) {}

  // Only a '#' at the very start of a line makes a comment; blanks before it make the line a data
  // row. Row is entered only on a non-empty line, so every data row has at least one field.
  void Rows(const RowHandler& onRow) {
    while (!text_.AtEnd()) {
      if (AtLineEnd()) {
        SkipLineEnd();
      } else if (text_.Peek() == U'#') {
        while (!text_.AtEnd() && !AtLineEnd()) text_.Advance();
        SkipLineEnd();
      } else {
        Row();
        onRow(row_);
      }
    }
  }

 private:
  bool AtEnd() const { return text_.AtEnd(); }
  // Blanks around a quoted field, unless the blank is the delimiter itself.
  bool IsPadding(char32_t ch) const { return (ch == U' ' || ch == U'\t') && ch != delimiter_; }
  bool AtLineEnd() const { return !AtEnd() && (text_.Peek() == U'\n' || text_.Peek() == U'\r'); }
  bool At(char32_t ch) const { return !AtEnd() && text_.Peek() == ch; }

  // Steps over one LF, CRLF or CR; does nothing elsewhere.
  void SkipLineEnd() {
    if (At(U'\r')) {
      text_.Advance();
      if (At(U'\n')) text_.Advance();
    } else if (At(U'\n')) {
      text_.Advance();
    } else {
      return;
    }
    ++line_;
  }

  // Into row_, whose buffers are used again from row to row.
  void Row() {
    row_.line = line_;
    row_.width = 0;
    size_t kept = 0;
    while (true) {
      std::u32string* field = nullptr;
      // Fields past kKeptColumns are still scanned, into no buffer, so the scanner stays in step
      // and width still counts them.
      if (kept < limits::kKeptColumns) {
        if (row_.fields.size() <= kept) row_.fields.emplace_back();
        field = &row_.fields[kept++];
        field->clear();
      }
      Field(field);
      ++row_.width;
      // A delimiter just before the line end starts one more, empty field: "1000;Brussel;" has
      // width 3.
      if (At(delimiter_)) {
        text_.Advance();
        continue;
      }
      SkipLineEnd();
      // Drops the buffers left over from a longer earlier row.
      row_.fields.resize(kept);
      return;
    }
  }

  // Keeps the field's characters in `field` (nothing for a field beyond the
  // kept columns), up to one past the longest that is read.
  static void Keep(std::u32string* field, char32_t ch) {
    if (field != nullptr && field->size() <= limits::kMaxFieldLength) field->push_back(ch);
  }

  void Field(std::u32string* field) {
    // Blanks before an opening quote belong to no one.
    InputText start = text_;
    while (!start.AtEnd() && IsPadding(start.Peek())) start.Advance();
    // The look-ahead works on a copy, so a plain field that merely begins with blanks keeps them;
    // only blanks before a quote are dropped.
    if (!start.AtEnd() && start.Peek() == U'"') {
      text_ = start;
      QuotedField(field);
      return;
    }
    while (!AtEnd() && !AtLineEnd() && text_.Peek() != delimiter_) {
      Keep(field, text_.Peek());
      text_.Advance();
    }
  }

  void QuotedField(std::u32string* field) {
    const int openingLine = line_;
    text_.Advance();  // the opening quote
    while (true) {
      // The error names the line the field opened on, not the line where the text ran out.
      if (AtEnd())
        throw CsvError(openingLine, "een veld tussen aanhalingstekens wordt nooit gesloten");
      const char32_t ch = text_.Peek();
      if (ch == U'"') {
        if (text_.PeekNext() == U'"') {
          Keep(field, U'"');
          text_.Advance();
          text_.Advance();
          continue;
        }
        text_.Advance();
        break;
      }
      // A CR is counted only when no LF follows, so a CRLF inside quotes adds one line, not two.
      if (ch == U'\n' || (ch == U'\r' && text_.PeekNext() != U'\n')) ++line_;
      Keep(field, ch);
      text_.Advance();
    }
    while (!AtEnd() && IsPadding(text_.Peek())) text_.Advance();
    if (!AtEnd() && !AtLineEnd() && text_.Peek() != delimiter_)
      throw CsvError(line_, "tekst na het sluitende aanhalingsteken van een veld");
  }

  InputText text_;
  char32_t delimiter_;
  int line_ = 1;
  CsvRow row_;
};

}  // namespace

void ReadCsvRows(InputText text, char32_t delimiter, const RowHandler& onRow) {
  CsvScanner(text, delimiter).Rows(onRow);
}

char32_t DetectDelimiter(InputText text) {
  // Skip blank and comment lines.
  while (!text.AtEnd()) {
    if (text.Peek() == U'\n' || text.Peek() == U'\r') {
      text.Advance();
    } else if (text.Peek() == U'#') {
      while (!text.AtEnd() && text.Peek() != U'\n' && text.Peek() != U'\r') text.Advance();
    } else {
      break;
    }
  }
  constexpr std::array<char32_t, 3> kCandidates = {U';', U',', U'\t'};
  std::array<int, 3> counts{};
  bool quoted = false;
  for (; !text.AtEnd(); text.Advance()) {
    const char32_t ch = text.Peek();
    // A quote toggles the state, so a doubled quote inside a field leaves it unchanged, and a line
    // break inside quotes does not end the first row.
    if (ch == U'"') quoted = !quoted;
    if (!quoted && (ch == U'\n' || ch == U'\r')) break;
    if (quoted) continue;
    for (size_t i = 0; i < kCandidates.size(); ++i)
      if (ch == kCandidates[i]) ++counts[i];
  }
  // Ties go to ',', since only a strictly higher count replaces it, and then to the earlier
  // candidate: "1000;Brussel,Bruxelles" counts one ';' and one ',' and yields ','.
  size_t best = 1;  // ','
  for (size_t i = 0; i < kCandidates.size(); ++i)
    if (counts[i] > counts[best]) best = i;
  return kCandidates[best];
}

}  // namespace vexo::builder
