#include "builder/PostcodeLists.h"

#include <cstdio>

#include "builder/HeaderRow.h"
#include "builder/InputRows.h"
#include "data/Cp1252.h"
#include "data/InputLimits.h"
#include "data/ListFileFormat.h"
#include "data/Utf8.h"
#include "data/CaseMapping.h"

namespace vexo::builder {
namespace {

bool IsBlank(char32_t ch) {
  return ch == U' ' || ch == U'\t' || ch == 0xA0;
}

std::u32string Upper(std::u32string_view text) {
  std::u32string upper(text);
  for (char32_t& ch : upper) ch = ToUpper1252(ch);
  return upper;
}

std::string CodePoint(char32_t ch) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(ch));
  return buffer;
}

bool IsFourDigits(std::u32string_view text) {
  if (text.size() != 4) return false;
  for (char32_t ch : text)
    if (ch < U'0' || ch > U'9') return false;
  return true;
}

class ListReader {
 public:
  ListReader(const InputFile& input, size_t inputIndex)
      : input_(input), name_(NameOf(input)), inputIndex_(inputIndex) {}

  // The first rows wait until it is clear whether a header is among them;
  // every later row becomes a locality as it is read.
  ListKind Read(const LocalityHandler& onLocality) {
    std::vector<CsvRow> head;
    bool started = false;
    const auto start = [&] {
      const size_t first = FirstDataRow(head);
      if (first > 0 && IsProjectHeader(head[first - 1])) kind_ = ListKind::Project;
      started = true;
      for (size_t i = first; i < head.size(); ++i) Take(head[i], onLocality);
      head.clear();
    };
    ReadInputRows(input_, [&](const CsvRow& row) {
      if (started) return Take(row, onLocality);
      head.push_back(row);
      if (head.size() == kRowsBeforeHeader) start();
    });
    if (!started) start();
    if (localities_ == 0)
      throw BuildError(input_.name + ": geen postnummerregels gevonden (postnummer, plaats, ...)");
    return kind_;
  }

 private:
  void Take(const CsvRow& row, const LocalityHandler& onLocality) {
    if (IsEmptyRow(row)) return;  // spreadsheets export rows of bare delimiters
    onLocality(kind_ == ListKind::Project ? ProjectRow(row) : BpostRow(row));
    ++localities_;
  }

  static bool IsEmptyRow(const CsvRow& row) {
    for (const auto& field : row.fields)
      if (field.size() > limits::kMaxFieldLength || !TidyName(field).empty()) return false;
    return true;
  }

  // A field cut as it was read cannot be a postcode or a name.
  void CheckLength(const CsvRow& row, size_t column) const {
    if (row.fields[column].size() > limits::kMaxFieldLength)
      Fail(row.line, "het veld in kolom " + std::to_string(column + 1) + " heeft meer dan " +
                         std::to_string(limits::kMaxFieldLength) + " tekens");
  }

  static bool IsProjectHeader(const CsvRow& row) {
    return row.fields.size() >= 2 && ToLower1252(TidyName(row.fields[0])) == U"postcode" &&
           ToLower1252(TidyName(row.fields[1])) == U"locality";
  }

  [[noreturn]] void Fail(int line, const std::string& reason) const {
    throw BuildError(name_.Row(line) + ": " + reason);
  }

  // bpost: postcode, locality, then columns (sub-municipality yes/no, main
  // municipality, province) that the record does not need: the locality is
  // taken as bpost writes it, main municipalities in capitals.
  Locality BpostRow(const CsvRow& row) const {
    if (row.fields.size() < 2)
      Fail(row.line, "een postnummer en een plaats verwacht, maar één kolom gevonden");
    for (size_t column = 0; column < 2; ++column) CheckLength(row, column);
    return MakeLocality(row, row.fields[0], TidyName(row.fields[1]));
  }

  // The project's CSV: postcode, locality, and the main municipality when the
  // locality is a sub-municipality. A main municipality is written in capitals,
  // as bpost does, so the two kinds of lists merge.
  Locality ProjectRow(const CsvRow& row) const {
    if (row.width < 2 || row.width > 3)
      Fail(row.line,
           "postcode;locality;municipality verwacht (postnummer, plaats, gemeente), maar " +
               std::to_string(row.width) + " kolommen gevonden");
    for (size_t column = 0; column < row.width; ++column) CheckLength(row, column);
    const std::u32string locality = TidyName(row.fields[1]);
    const std::u32string municipality = row.fields.size() == 3 ? TidyName(row.fields[2]) : U"";
    const bool isMain = municipality.empty() || ToLower1252(municipality) == ToLower1252(locality);
    return MakeLocality(row, row.fields[0], isMain ? Upper(locality) : locality);
  }

  Locality MakeLocality(const CsvRow& row, const std::u32string& postcodeField,
                        const std::u32string& name) const {
    const std::u32string postcode = TidyName(postcodeField);
    if (!IsFourDigits(postcode))
      Fail(row.line, "postnummer \"" + ToUtf8(postcode) + "\" is geen vier cijfers");
    if (name.empty()) Fail(row.line, "de plaats is leeg");
    for (char32_t ch : name) {
      if (ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch <= 0x9F))
        Fail(row.line,
             "de plaats \"" + ToUtf8(name) + "\" bevat een stuurteken (" + CodePoint(ch) + ")");
      if (!EncodeCp1252(ch))
        Fail(row.line, "de plaats \"" + ToUtf8(name) + "\" bevat \"" +
                           ToUtf8(std::u32string(1, ch)) + "\" (" + CodePoint(ch) +
                           "), dat Windows-1252 niet kan opslaan");
    }
    const size_t recordBytes = 5 + name.size();
    if (recordBytes > static_cast<size_t>(format::kMaxRecordLength))
      Fail(row.line, "het record van \"" + ToUtf8(name) + "\" is " + std::to_string(recordBytes) +
                         " bytes lang; een record bevat hoogstens " +
                         std::to_string(format::kMaxRecordLength));
    Locality locality;
    locality.postcode = std::stoi(ToUtf8(postcode));
    for (char32_t ch : name) locality.name.push_back(static_cast<char>(*EncodeCp1252(ch)));
    locality.input = inputIndex_;
    locality.line = row.line;
    return locality;
  }

  const InputFile& input_;
  const InputName name_;
  size_t inputIndex_;
  ListKind kind_ = ListKind::Bpost;
  size_t localities_ = 0;
};

}  // namespace

std::u32string TidyName(std::u32string_view name) {
  std::u32string tidy;
  bool pendingBlank = false;
  for (char32_t ch : name) {
    if (IsBlank(ch)) {
      pendingBlank = !tidy.empty();
      continue;
    }
    if (pendingBlank) tidy.push_back(U' ');
    pendingBlank = false;
    tidy.push_back(ch);
  }
  return tidy;
}

ListKind ReadPostcodeList(const InputFile& input, size_t inputIndex,
                          const LocalityHandler& onLocality) {
  return ListReader(input, inputIndex).Read(onLocality);
}

}  // namespace vexo::builder
