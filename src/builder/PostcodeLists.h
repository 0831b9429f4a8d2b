#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "builder/ListFileBuild.h"

// Reading one postcode list: bpost's published editions (postcode, locality,
// further columns that are not needed) or the project's own CSV, recognised by
// its header row "postcode;locality;municipality".
namespace vexo::builder {

enum class ListKind { Bpost, Project };

struct Locality {
  int postcode = 0;     // 0 to 9999
  std::u32string name;  // as it goes into the record: trimmed, Windows-1252 only
  size_t input = 0;     // index of the input it came from
  int line = 0;
};

struct PostcodeList {
  ListKind kind = ListKind::Bpost;
  std::vector<Locality> localities;
};

// Throws BuildError ("name:line: reason") for any line that cannot become a
// record, and for an input without a single postcode line.
PostcodeList ReadPostcodeList(const InputFile& input, size_t inputIndex);

// Spaces and tabs trimmed at both ends and collapsed to one space inside.
std::u32string TidyName(std::u32string_view name);

}  // namespace vexo::builder
