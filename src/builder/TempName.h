#pragma once

#include <cstdint>
#include <string>

// The name of the temporary file that replacing a file may have to give a
// name: ".<name>.<16 hex digits>.vexo-tmp". Recognisable, so that a run can
// remove what a killed run left behind, and nothing else.
namespace vexo::builder {

// The temporary name for `name`, its digits from `random`.
std::string TempNameFor(const std::string& name, uint64_t random);

// True only for a name that TempNameFor(name, ...) could have made.
bool IsTempNameFor(const std::string& entry, const std::string& name);

// How much longer the temporary name is than the name.
inline constexpr size_t kTempNameExtra = 27;

}  // namespace vexo::builder
