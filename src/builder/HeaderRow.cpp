#include "builder/HeaderRow.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "builder/Collation.h"

namespace vexo::builder {
namespace {

// Column names, in their plain lower-case letters only ("Code postal" is
// "codepostal", "Localité" is "localite").
constexpr std::array<std::u32string_view, 9> kPostcodeNames = {
    U"postcode", U"postnummer", U"postnr", U"codepostal", U"cp",
    U"postleitzahl", U"plz", U"zip", U"zipcode"};
constexpr std::array<std::u32string_view, 12> kLocalityNames = {
    U"plaatsnaam", U"plaats", U"gemeente", U"naam",     U"localite", U"commune",
    U"nom",        U"ortschaft", U"ort",   U"gemeinde", U"locality", U"name"};

std::u32string PlainWord(std::u32string_view field) {
  std::u32string word;
  for (char32_t ch : field) {
    if (!SectionLetter(ch)) continue;  // spaces, dots, digits and the like
    word += PlainLetters(ch);  // lower case, without accents
  }
  return word;
}

template <size_t N>
bool OneOf(std::u32string_view field, const std::array<std::u32string_view, N>& names) {
  const std::u32string word = PlainWord(field);
  return std::find(names.begin(), names.end(), word) != names.end();
}

bool StartsWithDigit(const CsvRow& row) {
  if (row.fields.empty()) return false;
  for (char32_t ch : row.fields.front()) {
    if (ch == U' ' || ch == U'\t' || ch == 0xA0) continue;
    return ch >= U'0' && ch <= U'9';
  }
  return false;
}

}  // namespace

bool IsKnownHeader(const CsvRow& row) {
  return row.fields.size() >= 2 && OneOf(row.fields[0], kPostcodeNames) &&
         OneOf(row.fields[1], kLocalityNames);
}

size_t FirstDataRow(const std::vector<CsvRow>& rows) {
  for (size_t i = 0; i < rows.size() && i < kRowsBeforeHeader; ++i) {
    if (StartsWithDigit(rows[i])) break;  // data comes first: no header after it
    if (IsKnownHeader(rows[i])) return i + 1;
  }
  // A first row that starts with a digit is data, even a broken one, so it is
  // reported rather than skipped.
  return !rows.empty() && !StartsWithDigit(rows.front()) ? 1 : 0;
}

}  // namespace vexo::builder
