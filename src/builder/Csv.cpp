#include "builder/Csv.h"

#include <array>

namespace vexo::builder {
namespace {

class CsvScanner {
 public:
  CsvScanner(std::u32string_view text, char32_t delimiter) : text_(text), delimiter_(delimiter) {}

  std::vector<CsvRow> Rows() {
    std::vector<CsvRow> rows;
    while (pos_ < text_.size()) {
      if (AtLineEnd()) {
        SkipLineEnd();
      } else if (text_[pos_] == U'#') {
        while (pos_ < text_.size() && !AtLineEnd()) ++pos_;
        SkipLineEnd();
      } else {
        rows.push_back(Row());
      }
    }
    return rows;
  }

 private:
  bool AtEnd() const { return pos_ >= text_.size(); }
  // Blanks around a quoted field, unless the blank is the delimiter itself.
  bool IsPadding(char32_t ch) const { return (ch == U' ' || ch == U'\t') && ch != delimiter_; }
  bool AtLineEnd() const { return !AtEnd() && (text_[pos_] == U'\n' || text_[pos_] == U'\r'); }

  // Steps over one LF, CRLF or CR; does nothing elsewhere.
  void SkipLineEnd() {
    if (AtEnd()) return;
    if (text_[pos_] == U'\r') {
      ++pos_;
      if (!AtEnd() && text_[pos_] == U'\n') ++pos_;
    } else if (text_[pos_] == U'\n') {
      ++pos_;
    } else {
      return;
    }
    ++line_;
  }

  CsvRow Row() {
    CsvRow row;
    row.line = line_;
    while (true) {
      row.fields.push_back(Field());
      if (!AtEnd() && text_[pos_] == delimiter_) {
        ++pos_;
        continue;
      }
      SkipLineEnd();
      return row;
    }
  }

  std::u32string Field() {
    // Blanks before an opening quote belong to no one.
    size_t start = pos_;
    while (start < text_.size() && IsPadding(text_[start])) ++start;
    if (start < text_.size() && text_[start] == U'"') {
      pos_ = start;
      return QuotedField();
    }
    std::u32string field;
    while (!AtEnd() && !AtLineEnd() && text_[pos_] != delimiter_) field.push_back(text_[pos_++]);
    return field;
  }

  std::u32string QuotedField() {
    const int openingLine = line_;
    ++pos_;  // the opening quote
    std::u32string field;
    while (true) {
      if (AtEnd())
        throw CsvError(openingLine, "een veld tussen aanhalingstekens wordt nooit gesloten");
      const char32_t ch = text_[pos_];
      if (ch == U'"') {
        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == U'"') {
          field.push_back(U'"');
          pos_ += 2;
          continue;
        }
        ++pos_;
        break;
      }
      if (ch == U'\n' || (ch == U'\r' && !(pos_ + 1 < text_.size() && text_[pos_ + 1] == U'\n')))
        ++line_;
      field.push_back(ch);
      ++pos_;
    }
    while (!AtEnd() && IsPadding(text_[pos_])) ++pos_;
    if (!AtEnd() && !AtLineEnd() && text_[pos_] != delimiter_)
      throw CsvError(line_, "tekst na het sluitende aanhalingsteken van een veld");
    return field;
  }

  std::u32string_view text_;
  char32_t delimiter_;
  size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

std::vector<CsvRow> ParseCsv(std::u32string_view text, char32_t delimiter) {
  return CsvScanner(text, delimiter).Rows();
}

char32_t DetectDelimiter(std::u32string_view text) {
  size_t pos = 0;
  // Skip blank and comment lines.
  while (pos < text.size()) {
    if (text[pos] == U'\n' || text[pos] == U'\r') {
      ++pos;
    } else if (text[pos] == U'#') {
      while (pos < text.size() && text[pos] != U'\n' && text[pos] != U'\r') ++pos;
    } else {
      break;
    }
  }
  constexpr std::array<char32_t, 3> kCandidates = {U';', U',', U'\t'};
  std::array<int, 3> counts{};
  bool quoted = false;
  for (; pos < text.size(); ++pos) {
    const char32_t ch = text[pos];
    if (ch == U'"') quoted = !quoted;
    if (!quoted && (ch == U'\n' || ch == U'\r')) break;
    if (quoted) continue;
    for (size_t i = 0; i < kCandidates.size(); ++i)
      if (ch == kCandidates[i]) ++counts[i];
  }
  size_t best = 1;  // ','
  for (size_t i = 0; i < kCandidates.size(); ++i)
    if (counts[i] > counts[best]) best = i;
  return kCandidates[best];
}

}  // namespace vexo::builder
