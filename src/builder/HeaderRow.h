#pragma once

#include <cstddef>
#include <vector>

#include "builder/Csv.h"

// The row that names the columns of a postcode list, in bpost's Dutch, French
// and German editions ("Postcode | Plaatsnaam", "Code postal | Localité",
// "PLZ | Ortschaft") and the project's own CSV ("postcode;locality").
namespace vexo::builder {

// A header found further down than this many rows is no header but data.
inline constexpr size_t kRowsBeforeHeader = 5;

// Whether the row's first two fields name a postcode and a locality column,
// whatever their case, accents and spacing.
bool IsKnownHeader(const CsvRow& row);

// The index of the first data row: after a known header among the first few
// rows (title rows before it are skipped), else after a first row that does not
// start with a digit (a header in words we do not know), else 0. Only the
// first kRowsBeforeHeader rows are looked at.
size_t FirstDataRow(const std::vector<CsvRow>& rows);

}  // namespace vexo::builder
