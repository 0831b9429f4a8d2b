// Reading a file given to the builder whole, after its size has said that it
// may be a postcode list at all.
#include <cstdint>
#include <memory>
#include <string>

#include "builder/ListFileBuild.h"
#include "data/File.h"
#include "data/InputLimits.h"
#include "data/VexoError.h"

namespace vexo::builder {
namespace {

// "300 MB", "64,1 MB", "1,5 GB": rounded up, so that a file just past the
// limit never reads as the limit itself.
std::string SizeText(uint64_t bytes) {
  constexpr uint64_t kMegabyte = uint64_t{1} << 20;
  const bool gigabytes = bytes >= (kMegabyte << 10);
  const uint64_t unit = gigabytes ? kMegabyte << 10 : kMegabyte;
  const uint64_t tenths = (bytes * 10 + unit - 1) / unit;
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "," + std::to_string(tenths % 10);
  return text + (gigabytes ? " GB" : " MB");
}

BuildError TooLarge(const std::string& path, uint64_t bytes) {
  return BuildError(path + ": " + SizeText(bytes) +
                    " is te groot voor een postnummerlijst (hoogstens " +
                    SizeText(limits::kMaxInputFileSize) + ")");
}

}  // namespace

std::string ReadInputFile(const std::string& path) {
  // The reader's own open: an ordinary file only, and a named pipe given by
  // mistake is refused instead of waited on.
  const auto cannotRead = [&](const VexoError& error) {
    std::string reason = error.what();
    if (reason.rfind(path + ": ", 0) == 0) reason.erase(0, path.size() + 2);
    return UnreadableInput(path + ": kan niet lezen: " + reason);
  };
  std::string bytes;
  try {
    const std::unique_ptr<File> file = OpenFileForReading(path);
    const auto size = static_cast<uint64_t>(file->Size());
    if (size > limits::kMaxInputFileSize) throw TooLarge(path, size);
    // Room for the whole file at once: growing the buffer as it fills would
    // hold up to three times the file at the moment it moves.
    bytes.reserve(static_cast<size_t>(size));
    unsigned char buffer[65536];
    while (const size_t got =
               file->ReadAt(static_cast<int64_t>(bytes.size()), buffer, sizeof buffer)) {
      bytes.append(reinterpret_cast<const char*>(buffer), got);
      // A file that grows while it is read is held to the same limit.
      if (bytes.size() > limits::kMaxInputFileSize) throw TooLarge(path, bytes.size());
    }
  } catch (const VexoError& error) {
    throw cannotRead(error);
  }
  return bytes;
}

}  // namespace vexo::builder
