// What replacing a file does alike on every system: the place's name split
// off its directory and checked, the temporary name, writing in one call.
#include "data/AtomicFile.h"

#include <atomic>

#include "data/File.h"
#include "data/TempName.h"

namespace vexo {
namespace {

constexpr const char* kSuffix = ".vexo-tmp";
constexpr size_t kDigits = 16;

}  // namespace

std::string TempNameFor(const std::string& name, uint64_t random) {
  std::string digits(kDigits, '0');
  for (size_t i = kDigits; i-- > 0; random >>= 4) digits[i] = "0123456789abcdef"[random & 0xF];
  return "." + name + "." + digits + kSuffix;
}

bool IsTempNameFor(const std::string& entry, const std::string& name) {
  const std::string start = "." + name + ".";
  const std::string suffix = kSuffix;
  // The exact length comes first, so a short entry cannot make the suffix offset below wrap
  // around.
  if (entry.size() != start.size() + kDigits + suffix.size()) return false;
  if (entry.compare(0, start.size(), start) != 0) return false;
  if (entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  for (size_t i = start.size(); i < start.size() + kDigits; ++i) {
    const char ch = entry[i];
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return false;
  }
  return true;
}

std::string TempNamePatternFor(const std::string& name) {
  // A pattern for the system's directory search; "*" matches any text, so each match still goes
  // through IsTempNameFor.
  return "." + name + ".*" + kSuffix;
}

uint64_t TempDigitsFrom(uint64_t process, uint64_t clock) {
  static std::atomic<uint64_t> counter{0};
  // The counter rises on every call, so two calls in one process within the same clock value still
  // give different digits.
  return (process << 32) ^ clock ^ (++counter * 0x9E3779B97F4A7C15ull);
}

FilePlace::FilePlace(const std::string& path, Readers readers)
    : path_(path), directory_(FolderOf(path)), name_(FileNameOf(path)), readers_(readers) {
  // An empty name, "." or ".." is refused before any directory is opened.
  if (name_.empty() || name_ == "." || name_ == "..")
    throw AtomicWriteError(path + ": kan niet schrijven: geen bestandsnaam",
                           AtomicWriteError::Kind::Failed);
  // Comes last because the per-system OpenDirectory reads path_, directory_, name_ and readers_,
  // and may throw.
  handle_.reset(OpenDirectory());
}

FilePlace::~FilePlace() = default;

void WriteFileAtomically(const std::string& path, const std::string& bytes, Readers readers) {
  // The place exists for this one Replace; its directory handle closes when the call returns or
  // throws.
  FilePlace(path, readers).Replace(bytes);
}

}  // namespace vexo
