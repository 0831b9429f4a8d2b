#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "builder/ListFileBuild.h"

// Reading one postcode list: bpost's published editions (postcode, locality,
// further columns that are not needed) or the project's own CSV, recognised by
// its header row "postcode;locality;municipality".
namespace vexo::builder {

enum class ListKind { Bpost, Project };

struct Locality {
  int postcode = 0;  // 0 to 9999
  std::string name;  // in Windows-1252, as it goes into the record: trimmed
  size_t input = 0;  // index of the input it came from
  int line = 0;
};

// Called for each locality as its row is read.
using LocalityHandler = std::function<void(Locality)>;

// Hands the localities of one list to `onLocality`, row by row. Throws
// BuildError ("name:line: reason") for any line that cannot become a record,
// and for an input without a single postcode line.
ListKind ReadPostcodeList(const InputFile& input, size_t inputIndex,
                          const LocalityHandler& onLocality);

// Spaces and tabs trimmed at both ends and collapsed to one space inside.
std::u32string TidyName(std::u32string_view name);

}  // namespace vexo::builder
