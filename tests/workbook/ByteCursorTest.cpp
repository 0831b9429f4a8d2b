// The checked cursor under every binary header the workbook readers read:
// fields in order, little-endian, and no read past the end of its bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "workbook/ByteCursor.h"

namespace vexo::workbook {
namespace {

using ::testing::HasSubstr;

constexpr std::string_view kCutOff = "het record is afgebroken";

// `size` bytes 0x01, 0x02, ... in a heap block of exactly that size, so that
// AddressSanitizer sees any read beyond it.
class Buffer {
 public:
  explicit Buffer(size_t size) : size_(size), bytes_(new char[size]) {
    for (size_t i = 0; i < size; ++i) bytes_[i] = static_cast<char>(i + 1);
  }
  std::string_view View() const { return {bytes_.get(), size_}; }

 private:
  size_t size_;
  std::unique_ptr<char[]> bytes_;
};

TEST(ByteCursor, ReadsLittleEndianFieldsInOrder) {
  const Buffer buffer(18);
  ByteCursor cursor(buffer.View(), kCutOff);
  EXPECT_EQ(cursor.U8(), 0x01);
  EXPECT_EQ(cursor.U16(), 0x0302);
  EXPECT_EQ(cursor.U32(), 0x07060504u);
  EXPECT_EQ(cursor.U64(), 0x0F0E0D0C0B0A0908u);
  EXPECT_EQ(cursor.Position(), 15u);
  EXPECT_EQ(cursor.Left(), 3u);
  EXPECT_EQ(cursor.Bytes(2), "\x10\x11");
  cursor.Skip(1);
  EXPECT_TRUE(cursor.AtEnd());
  EXPECT_EQ(cursor.Bytes(0), "");
  cursor.Skip(0);

  // The top bit of each field counts too.
  const std::string high(8, '\xFF');
  ByteCursor ones(high, kCutOff);
  EXPECT_EQ(ones.U64(), UINT64_MAX);
}

// Each read with exactly the bytes it needs, and with one too few: the short
// one throws the cursor's reason, moves nothing, and the bytes that are there
// can still be read.
TEST(ByteCursor, RefusesEveryReadPastTheEnd) {
  struct Case {
    const char* what;
    size_t needs;  // bytes
    std::function<void(ByteCursor&)> read;
  };
  const Case cases[] = {
      {"U8", 1, [](ByteCursor& c) { c.U8(); }},
      {"U16", 2, [](ByteCursor& c) { c.U16(); }},
      {"U32", 4, [](ByteCursor& c) { c.U32(); }},
      {"U64", 8, [](ByteCursor& c) { c.U64(); }},
      {"Bytes", 5, [](ByteCursor& c) { c.Bytes(5); }},
      {"Skip", 6, [](ByteCursor& c) { c.Skip(6); }},
      {"Take", 7, [](ByteCursor& c) { c.Take(7); }},
  };
  for (const Case& c : cases) {
    for (const size_t offset : {size_t{0}, size_t{3}}) {  // from the start, and further on
      const Buffer exact(offset + c.needs);
      ByteCursor enough(exact.View(), kCutOff);
      enough.Skip(offset);
      c.read(enough);
      EXPECT_TRUE(enough.AtEnd()) << c.what;

      const Buffer shorter(offset + c.needs - 1);
      ByteCursor cursor(shorter.View(), kCutOff);
      cursor.Skip(offset);
      try {
        c.read(cursor);
        ADD_FAILURE() << c.what << " read past the end";
      } catch (const WorkbookError& error) {
        EXPECT_EQ(std::string(error.what()), kCutOff) << c.what;
      }
      EXPECT_EQ(cursor.Position(), offset) << c.what;
      EXPECT_EQ(cursor.Bytes(c.needs - 1).size(), c.needs - 1) << c.what;
    }
  }
}

TEST(ByteCursor, RefusesCountsBeyondAnySize) {
  const Buffer buffer(16);
  ByteCursor cursor(buffer.View(), kCutOff);
  cursor.U8();
  for (const uint64_t count : {uint64_t{16}, uint64_t{1} << 32, uint64_t{1} << 63, UINT64_MAX}) {
    EXPECT_THROW(cursor.Skip(count), WorkbookError) << count;
    EXPECT_EQ(cursor.Position(), 1u) << count;
  }
  EXPECT_THROW(cursor.Bytes(SIZE_MAX), WorkbookError);
  EXPECT_THROW(cursor.Take(SIZE_MAX), WorkbookError);
}

// A part taken from a cursor ends where the part does, although the bytes
// around it go on; the cursor it came from goes on after it.
TEST(ByteCursor, KeepsATakenPartToItsOwnBytes) {
  const Buffer buffer(12);
  ByteCursor cursor(buffer.View(), kCutOff);
  cursor.Skip(2);
  ByteCursor part = cursor.Take(4);
  EXPECT_EQ(part.U16(), 0x0403);
  try {
    part.U32();
    ADD_FAILURE() << "read past the end of the part";
  } catch (const WorkbookError& error) {
    EXPECT_THAT(error.what(), HasSubstr(kCutOff));
  }
  EXPECT_EQ(part.U16(), 0x0605);
  EXPECT_EQ(cursor.Position(), 6u);
  EXPECT_EQ(cursor.U8(), 0x07);

  // A copy reads ahead without moving the original.
  ByteCursor ahead = cursor;
  EXPECT_EQ(ahead.U32(), 0x0B0A0908u);
  EXPECT_EQ(cursor.U8(), 0x08);
}

TEST(ByteCursor, ReadsNothingFromNoBytes) {
  ByteCursor empty(std::string_view(), kCutOff);
  EXPECT_TRUE(empty.AtEnd());
  EXPECT_THROW(empty.U8(), WorkbookError);
  EXPECT_THROW(empty.Skip(1), WorkbookError);
  EXPECT_EQ(empty.Take(0).Left(), 0u);
}

}  // namespace
}  // namespace vexo::workbook
