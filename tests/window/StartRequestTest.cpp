#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/StartRequest.h"

namespace vexo {
namespace {

TEST(StartRequestTest, TheFirstOptionDecidesAndEveryOtherArgumentIsLeftAlone) {
  struct Case {
    std::vector<std::string> arguments;
    StartRequest expected;
  };
  const Case cases[] = {
      {{}, StartRequest::Window},
      {{"-h"}, StartRequest::Help},
      {{"--help"}, StartRequest::Help},
      {{"--version"}, StartRequest::Version},
      // Other arguments are ignored, before an option too (-platform is Qt's).
      {{"-platform", "offscreen", "--version"}, StartRequest::Version},
      {{"extra", "--help", "--version"}, StartRequest::Help},
      {{"--version", "-h"}, StartRequest::Version},
      // Only the exact spellings: no case folding, no Windows /?, no prefixes.
      {{"--versions", "-H", "--Help", "/?", "-help", "-hx", "a --help", ""}, StartRequest::Window},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& argument : c.arguments) shown += "[" + argument + "]";
    EXPECT_EQ(RequestFromArguments(c.arguments), c.expected) << shown;
  }
}

TEST(StartRequestTest, FilesAreTheArgumentsThatAreNoOptions) {
  using Files = std::vector<std::string>;
  EXPECT_EQ(FilesFromArguments({}), Files{});
  EXPECT_EQ(FilesFromArguments({"zipcodes_num_nl.xls", "C:\\Users\\An\\fr.xls"}),
            (Files{"zipcodes_num_nl.xls", "C:\\Users\\An\\fr.xls"}));
  // Options are not files, and an empty argument is nothing; after "--" a
  // name that starts with a dash is a file.
  EXPECT_EQ(FilesFromArguments({"--unknown", "", "a.csv", "-x", "--", "-b.csv", "--"}),
            (Files{"a.csv", "-b.csv", "--"}));
}

TEST(StartRequestTest, TheDescriptionFitsATerminal) {
  const std::string description = kProgramDescription;
  size_t lineStart = 0;
  while (lineStart <= description.size()) {
    const size_t end = std::min(description.find('\n', lineStart), description.size());
    EXPECT_LE(end - lineStart, 79u) << description.substr(lineStart, end - lineStart);
    lineStart = end + 1;
  }
  EXPECT_NE(description.find("Insert"), std::string::npos);
}

}  // namespace
}  // namespace vexo
