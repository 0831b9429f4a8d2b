#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/KeystrokePrinting.h"
#include "WindowSession.h"
#include "builder/ListFileBuild.h"
#include "data/CaseMapping.h"
#include "window/KeyCodes.h"

namespace vexo::test {
namespace {

// The window on a data file built from bpost's list, where the machine has it.
class Form1RealDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* folder = std::getenv("VEXO_SHARED_DATA");
    const std::filesystem::path csv =
        std::filesystem::path(folder != nullptr ? folder : "") / "zipcodes_num_fr.csv";
    if (folder == nullptr || !std::filesystem::is_regular_file(csv))
      GTEST_SKIP() << "VEXO_SHARED_DATA holds no zipcodes_num_fr.csv";
    session_ =
        std::make_unique<WindowSession>(builder::BuildListFileFromPaths({csv.string()}).bytes);
    ASSERT_TRUE(session_->Start());
  }

  std::unique_ptr<WindowSession> session_;
};

TEST_F(Form1RealDataTest, APostcodeListsItsPlacesAndInsertTypesTheFirst) {
  auto& ops = session_->ops;
  ops.Type(U"4000");
  ASSERT_GE(ops.Rows().size(), 3u);  // Glain, Liège, Rocourt
  for (const auto& row : ops.Rows()) EXPECT_EQ(row.substr(0, 5), U"4000 ");
  EXPECT_EQ(ops.SelectedText(), U"4000");

  const std::u32string first = ops.Rows()[0];
  ops.PressKey(keys::kInsert);
  ASSERT_EQ(ops.Sent().size(), 1u);
  EXPECT_EQ(ops.Sent()[0], (KeystrokeSequence{Keystroke::Text(U"4000"), Keystroke::Tab(),
                                              Keystroke::Text(first.substr(5))}));
}

TEST_F(Form1RealDataTest, ANameWithoutItsAccentFindsTheAccentedPlace) {
  auto& ops = session_->ops;
  ops.Type(U"Liege");
  ASSERT_FALSE(ops.Rows().empty());
  EXPECT_EQ(ops.Beeps(), 0);
  bool liege = false;
  for (const auto& row : ops.Rows()) {
    const std::u32string name = ToLower1252(row.substr(5, 5));
    EXPECT_TRUE(name == U"liege" || name == U"liège") << "row of another name";
    liege = liege || row.substr(0, 4) == U"4000";
  }
  EXPECT_TRUE(liege);
}

}  // namespace
}  // namespace vexo::test
