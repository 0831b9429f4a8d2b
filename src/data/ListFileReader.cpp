#include "data/ListFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "data/Cp1252.h"
#include "data/ListFileFormat.h"
#include "data/VexoError.h"

namespace vexo {
namespace {

std::string SystemReason(int error) {
  return std::strerror(error);
}

// The first read of an action is small (a key byte, a section table entry, the
// first batch of a search); each further read within the same action doubles,
// so that scanning a long section costs a handful of system calls.
constexpr size_t kFirstReadAhead = 4096;
constexpr size_t kMaxReadAhead = 64 * 1024;

void CheckPosition(int32_t pos) {
  if (pos < 1) throw VexoError("read at position " + std::to_string(pos) + ", below 1");
}

}  // namespace

ListFileReader::~ListFileReader() {
  if (fd_ >= 0) ::close(fd_);
}

ListFileReader::ListFileReader(ListFileReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

ListFileReader& ListFileReader::operator=(ListFileReader&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    BeginAction();
  }
  return *this;
}

std::string ListFileReader::ExecutablePath() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : executable.string();
}

std::string ListFileReader::DataFilePath() {
  const std::filesystem::path executable = ExecutablePath();
  if (executable.empty()) return DataFilePathFor("./", "Vexo");
  return DataFilePathFor(executable.parent_path().string(), executable.filename().string());
}

std::string ListFileReader::DataFilePathFor(std::string_view directory,
                                            std::string_view executableName) {
  std::string path(directory);
  if (path.empty() || path.back() != '/') path.push_back('/');
  // The base name drops the final extension only; a leading dot is no extension.
  const size_t dot = executableName.rfind('.');
  const std::string_view baseName =
      (dot == std::string_view::npos || dot == 0) ? executableName : executableName.substr(0, dot);
  path.append(baseName);
  path.append(".lst");
  return path;
}

bool ListFileReader::Exists(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  if (name.empty() || name.front() == '.') return false;
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void ListFileReader::Open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw VexoError(path + ": " + SystemReason(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    throw VexoError(path + ": not an ordinary file");
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  BeginAction();
}

void ListFileReader::ReadBytes(int32_t pos, unsigned char* out, int count) const {
  CheckPosition(pos);
  if (fd_ < 0) throw VexoError("the data file is not open");
  const int64_t offset = int64_t{pos} - 1;
  const auto size = static_cast<size_t>(count);
  if (size > kFirstReadAhead)
    throw VexoError("read of " + std::to_string(count) + " bytes at once");
  if (buffer_.empty() || offset < bufferStart_ ||
      offset + count > bufferStart_ + static_cast<int64_t>(buffer_.size()))
    Fill(offset);
  std::memcpy(out, buffer_.data() + (offset - bufferStart_), size);
}

void ListFileReader::BeginAction() const {
  buffer_.clear();
  nextReadAhead_ = kFirstReadAhead;
}

void ListFileReader::Fill(int64_t offset) const {
  const size_t length = std::max(nextReadAhead_, kFirstReadAhead);
  nextReadAhead_ = std::min(length * 2, kMaxReadAhead);
  buffer_.assign(length, 0);
  bufferStart_ = offset;
  size_t done = 0;
  // A short read is the end of the file: the rest stays 0.
  while (done < length) {
    const ssize_t got = ::pread(fd_, buffer_.data() + done, length - done,
                                static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      buffer_.clear();
      throw VexoError("read failed: " + SystemReason(error));
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
}

uint8_t ListFileReader::ReadByte(int32_t pos) const {
  unsigned char byte = 0;
  ReadBytes(pos, &byte, 1);
  return byte;
}

int32_t ListFileReader::ReadInt32(int32_t pos) const {
  unsigned char bytes[4];
  ReadBytes(pos, bytes, 4);
  const uint32_t value = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                         uint32_t{bytes[3]} << 24;
  return static_cast<int32_t>(value);
}

std::u32string ListFileReader::ReadBlock(int32_t pos) const {
  unsigned char bytes[format::kBlockSize];
  ReadBytes(pos, bytes, format::kBlockSize);
  std::u32string block(format::kBlockSize, U'\0');
  for (int i = 0; i < format::kBlockSize; ++i)
    block[static_cast<size_t>(i)] = DecodeCp1252(bytes[i]);
  return block;
}

}  // namespace vexo
