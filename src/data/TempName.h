#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What the two systems' code for replacing a file (AtomicFilePosix.cpp,
// AtomicFileWin32.cpp) shares, in AtomicFile.cpp: the name of the temporary
// file that replacing a file may have to give a name,
// ".<name>.<16 hex digits>.vexo-tmp". Recognisable, so that a run can remove
// what a killed run left behind, and nothing else.
namespace vexo {

// The temporary name for `name`, its digits from `random`.
std::string TempNameFor(const std::string& name, uint64_t random);

// True only for a name that TempNameFor(name, ...) could have made.
bool IsTempNameFor(const std::string& entry, const std::string& name);

// The temporary names for `name` as a wildcard pattern ('*' for the digits),
// for a system that lists a folder by pattern; IsTempNameFor has the last word.
std::string TempNamePatternFor(const std::string& name);

// How much longer the temporary name is than the name.
inline constexpr size_t kTempNameExtra = 27;

// Digits for a temporary name where the system has no random bytes to give:
// the process and a clock, and a count of the names asked for, mixed.
uint64_t TempDigitsFrom(uint64_t process, uint64_t clock);

}  // namespace vexo
