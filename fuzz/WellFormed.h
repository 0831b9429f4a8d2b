#pragma once

#include <string>

namespace vexo::fuzz {

// Aborts (FUZZ_CHECK) unless the data file is well formed, by a walk of its
// own: key bytes 32 or at least 65; every key in use points at a section after
// the section table that ends with its 0 length byte inside the file; every
// postcode that has a key has a record in that section. What a file that
// CheckListFile calls sound must be.
void CheckWellFormed(const std::string& bytes);

}  // namespace vexo::fuzz
