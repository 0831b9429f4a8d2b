#pragma once

#include "data/ListFileReader.h"

namespace vexo {

// True when the open list file is the sample that ships with the program
// (it carries format::kSampleMark after its section table). Any read failure
// counts as "not the sample".
bool IsSampleList(const ListFileReader& reader);

}  // namespace vexo
