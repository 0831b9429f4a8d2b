// The records of a workbook stream, and data read over a record and its
// CONTINUE records as one run of bytes: every read that runs past the last
// part refused with the reader's reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "XlsWriter.h"
#include "workbook/BiffRecords.h"

namespace vexo::workbook {
namespace {

using test::Continue;
using test::Record;
using ::testing::ElementsAre;

constexpr std::string_view kCutOff = "de tekst loopt voorbij het einde van haar record";

// Reads `count` characters, and gives them as bytes (they are all ASCII here).
std::function<std::string(ContinuedData&)> ReadCharacters(size_t count, bool wide) {
  return [=](ContinuedData& data) {
    std::u16string units;
    data.Characters(count, wide, units);
    return std::string(units.begin(), units.end());
  };
}

TEST(BiffRecords, ReadsRecordsAndTheirContinueRecords) {
  const std::string stream = Record(0x00FC, "sst") + Continue("c1") + Continue("") +
                             Continue("c3") + Record(0x0006, "f") + Continue("c4");
  BiffRecords records(stream, 0);
  const std::optional<BiffRecord> sst = records.Next();
  ASSERT_TRUE(sst.has_value());
  EXPECT_EQ(sst->type, 0x00FC);
  EXPECT_THAT(records.WithContinues(*sst), ElementsAre("sst", "c1", "", "c3"));
  const std::optional<BiffRecord> formula = records.Next();
  ASSERT_TRUE(formula.has_value());
  EXPECT_EQ(formula->data, "f");
  // A CONTINUE record that its record does not ask for is a record as any other.
  EXPECT_EQ(records.Next()->type, kContinueRecord);
  EXPECT_FALSE(records.Next().has_value());
  // From a position past the end: no records.
  EXPECT_FALSE(BiffRecords(stream, stream.size() + 10).Next().has_value());
}

TEST(BiffRecords, RefusesARecordThatRunsPastTheStream) {
  const std::string whole = Record(0x0204, "twaalf bytes");
  for (const size_t cut : {size_t{1}, size_t{3}, size_t{5}, whole.size() - 1}) {
    const std::string stream = whole.substr(0, cut);
    BiffRecords records(stream, 0);
    EXPECT_THROW(records.Next(), WorkbookError) << cut;
  }
  // Nor does a CONTINUE record cut short come along.
  const std::string cutContinue = Record(0x00FC, "a") + Continue("bcd").substr(0, 6);
  BiffRecords records(cutContinue, 0);
  EXPECT_THROW(records.WithContinues(*records.Next()), WorkbookError);
  // Fewer bytes than a record's header after a record: not a CONTINUE record.
  const std::string tail = Record(0x00FC, "a") + std::string("\x3C\x00", 2);
  BiffRecords shortTail(tail, 0);
  EXPECT_THAT(shortTail.WithContinues(*shortTail.Next()), ElementsAre("a"));
}

struct ContinuedCase {
  const char* what;
  std::vector<std::string_view> parts;
  std::function<std::string(ContinuedData&)> read;  // what it read, as text
  std::string expected;                             // "" when the read is refused
};

TEST(ContinuedData, ReadsOverItsPartsAsOneRunOfBytes) {
  const ContinuedCase cases[] = {
      {"fields over part boundaries",
       {"\x01", "\x02\x03", "\x04\x05\x06\x07"},
       [](ContinuedData& d) {
         const uint16_t first = d.U16();
         return std::to_string(first) + " " + std::to_string(d.U32());
       },
       std::to_string(0x0201) + " " + std::to_string(0x06050403)},
      {"empty parts passed over",
       {"", "\x2A", ""},
       [](ContinuedData& d) {
         const uint8_t byte = d.U8();
         return std::to_string(byte) + (d.AtEnd() ? " end" : " more");
       },
       "42 end"},
      {"a skip over parts",
       {"ab", "cd", "ef"},
       [](ContinuedData& d) {
         d.Skip(3);
         return std::string(1, static_cast<char>(d.U8()));
       },
       "d"},
      {"characters going on in the next part, at another width",
       {"ab",
        std::string_view("\x01"
                         "c\0d\0",
                         5),
        std::string_view("\x00"
                         "e",
                         2)},
       ReadCharacters(5, false),
       "abcde"},
      {"a U16 past the last part",
       {"\x01"},
       [](ContinuedData& d) { return std::to_string(d.U16()); },
       ""},
      {"a skip past the last part",
       {"ab", "c"},
       [](ContinuedData& d) {
         d.Skip(4);
         return std::string("skipped");
       },
       ""},
      {"characters past the last part", {"ab"}, ReadCharacters(3, false), ""},
      {"characters going on in an empty part", {"ab", ""}, ReadCharacters(3, false), ""},
      {"half a wide character at the end of a part",
       {std::string_view("a\0b", 3), std::string_view("\x01"
                                                      "c\0",
                                                      3)},
       ReadCharacters(3, true),
       ""},
      {"no parts at all", {}, [](ContinuedData& d) { return std::to_string(d.U8()); }, ""},
  };
  for (const ContinuedCase& c : cases) {
    ContinuedData data(c.parts, kCutOff);
    try {
      EXPECT_EQ(c.read(data), c.expected) << c.what;
    } catch (const WorkbookError& error) {
      EXPECT_EQ(c.expected, "") << c.what << ": " << error.what();
      EXPECT_EQ(std::string(error.what()), kCutOff) << c.what;
    }
  }
}

}  // namespace
}  // namespace vexo::workbook
