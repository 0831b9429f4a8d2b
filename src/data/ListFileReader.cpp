#include "data/ListFileReader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "data/Cp1252.h"
#include "data/ListFileFormat.h"
#include "data/VexoError.h"

namespace vexo {
namespace {

// The first read of an action is small (a key byte, a section table entry, the
// first batch of a search); each further read within the same action doubles,
// so that scanning a long section costs a handful of system calls.
constexpr size_t kFirstReadAhead = 4096;
constexpr size_t kMaxReadAhead = 64 * 1024;

// The failures of a read, out of line: a message built on the stack of every
// read would cost each of them a stack-protector check.
[[noreturn, gnu::noinline]] void ThrowBelowOne(int32_t pos) {
  throw VexoError(ErrorCause::PositionOutside,
                  "read at position " + std::to_string(pos) + ", below 1");
}

[[noreturn, gnu::noinline]] void ThrowNotOpen() {
  throw VexoError(ErrorCause::ReadFailed, "the data file is not open");
}

[[noreturn, gnu::noinline]] void ThrowTooLarge(size_t count) {
  throw VexoError(ErrorCause::ReadFailed, "read of " + std::to_string(count) + " bytes at once");
}

}  // namespace

ListFileReader::~ListFileReader() = default;

ListFileReader::ListFileReader(ListFileReader&& other) noexcept
    : file_(std::move(other.file_)) {}

ListFileReader& ListFileReader::operator=(ListFileReader&& other) noexcept {
  if (this != &other) {
    file_ = std::move(other.file_);
    BeginAction();
  }
  return *this;
}

std::string ListFileReader::ExecutablePath() {
  return RunningExecutablePath();
}

std::string ListFileReader::DataFilePath() {
  const std::string executable = ExecutablePath();
  if (executable.empty()) return DataFilePathFor(".", "Vexo");
  return DataFilePathFor(FolderOf(executable), FileNameOf(executable));
}

std::string ListFileReader::DataFilePathFor(std::string_view directory,
                                            std::string_view executableName) {
  // The base name drops the final extension only; a leading dot is no extension.
  const size_t dot = executableName.rfind('.');
  const std::string_view baseName =
      (dot == std::string_view::npos || dot == 0) ? executableName : executableName.substr(0, dot);
  return PathIn(std::string(directory), std::string(baseName) + ".lst");
}

bool ListFileReader::Exists(const std::string& path) {
  return IsVisibleOrdinaryFile(path);
}

void ListFileReader::Open(const std::string& path) {
  Open(OpenFileForReading(path));
}

void ListFileReader::Open(std::unique_ptr<File> file) {
  file_ = std::move(file);
  BeginAction();
}

size_t ListFileReader::Buffered(int32_t pos, size_t count) const {
  if (pos < 1) ThrowBelowOne(pos);
  if (file_ == nullptr) ThrowNotOpen();
  const int64_t offset = int64_t{pos} - 1;
  if (count > kFirstReadAhead) ThrowTooLarge(count);
  if (bufferLength_ == 0 || offset < bufferStart_ ||
      offset + static_cast<int64_t>(count) > bufferStart_ + static_cast<int64_t>(bufferLength_))
    Fill(offset);
  return static_cast<size_t>(offset - bufferStart_);
}

void ListFileReader::ReadBytes(int32_t pos, unsigned char* out, int count) const {
  const auto size = static_cast<size_t>(count);
  const size_t from = Buffered(pos, size);
  // The buffer holds what the file had; the rest of the read-ahead lies
  // beyond its end and reads as 0.
  const size_t held = from < bufferHeld_ ? std::min(size, bufferHeld_ - from) : 0;
  if (held > 0) std::memcpy(out, buffer_.data() + from, held);
  std::memset(out + held, 0, size - held);
}

void ListFileReader::BeginAction() const {
  bufferLength_ = 0;
  nextReadAhead_ = kFirstReadAhead;
}

void ListFileReader::Fill(int64_t offset) const {
  const size_t length = std::max(nextReadAhead_, kFirstReadAhead);
  nextReadAhead_ = std::min(length * 2, kMaxReadAhead);
  if (buffer_.size() < length) buffer_.resize(length);
  bufferStart_ = offset;
  bufferLength_ = 0;  // stays so if the read fails
  // A short read is the end of the file.
  bufferHeld_ = file_->ReadAt(offset, buffer_.data(), length);
  bufferLength_ = length;
}

uint8_t ListFileReader::ReadByte(int32_t pos) const {
  // Straight from the buffer: the scan reads a length byte per record, and a
  // byte on the stack handed to ReadBytes would cost a stack-protector check.
  const size_t from = Buffered(pos, 1);
  return from < bufferHeld_ ? buffer_[from] : 0;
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
