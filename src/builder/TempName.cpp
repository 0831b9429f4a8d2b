/*
 * Builds and recognises the temporary names ".<name>.<16 hex digits>.vexo-tmp", so that a later
 * run can find and remove only what a killed run left behind.
 */
#include "builder/TempName.h"

namespace vexo::builder {
namespace {

constexpr const char* kSuffix = ".vexo-tmp";
constexpr size_t kDigits = 16;

}  // namespace

std::string TempNameFor(const std::string& name, uint64_t random) {
  std::string digits(kDigits, '0');
  // Fills from the last digit, four bits at a time, so 0x1F gives "000000000000001f".
  for (size_t i = kDigits; i-- > 0; random >>= 4) digits[i] = "0123456789abcdef"[random & 0xF];
  return "." + name + "." + digits + kSuffix;
}

bool IsTempNameFor(const std::string& entry, const std::string& name) {
  const std::string start = "." + name + ".";
  const std::string suffix = kSuffix;
  // Checking the length first keeps both compares inside the entry.
  if (entry.size() != start.size() + kDigits + suffix.size()) return false;
  if (entry.compare(0, start.size(), start) != 0) return false;
  if (entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  for (size_t i = start.size(); i < start.size() + kDigits; ++i) {
    const char ch = entry[i];
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return false;
  }
  return true;
}

}  // namespace vexo::builder
