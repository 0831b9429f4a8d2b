#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

namespace vexo::test {

TempDir::TempDir() {
#ifdef _WIN32
  // No mkdtemp here: create_directory refuses a name that exists, so a fresh
  // random name is ours alone.
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("vexo-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
#else
  std::string pattern = (std::filesystem::temp_directory_path() / "vexo-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
#endif
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  const auto file = path_ / name;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return file.string();
}

std::string TempDir::WriteLarge(std::string_view name, uint64_t size,
                                std::string_view head) const {
  const std::string file = Write(name, head);
  std::filesystem::resize_file(file, size);
  return file;
}

void ReplaceOpenFile(const std::string& replacement, const std::string& target) {
#ifdef _WIN32
  const std::filesystem::path aside = std::filesystem::path(target).concat(".old");
  std::filesystem::rename(target, aside);
  std::filesystem::rename(replacement, target);
#else
  std::filesystem::rename(replacement, target);
#endif
}

}  // namespace vexo::test
