#include "Form1Scenarios.h"

#include <gtest/gtest.h>

#include "support/KeystrokePrinting.h"
#include "support/ListFileBuilder.h"
#include "window/Form1Design.h"

namespace vexo::test {
namespace {

using Key = Form1Driver::Key;
using Rows = std::vector<std::u32string>;

const Rows kBrussels = {U"1000 Brussel", U"1000 Bruxelles"};

KeystrokeSequence RowKeys(const std::u32string& postcode, const std::u32string& name) {
  return {Keystroke::Text(postcode), Keystroke::Tab(), Keystroke::Text(name)};
}

void StartsWithThePromptSelectedAndTheHelpRows(Form1Driver& driver) {
  driver.Start();
  EXPECT_EQ(driver.SelectedText(), design::Prompt());
  EXPECT_TRUE(driver.EntryHasFocus());
  EXPECT_EQ(driver.Rows().size(), size_t{design::kInitialRowCount});
  EXPECT_EQ(driver.Window().List1ListIndex(), -1);
  // The first resize fitted the list to the window.
  WindowOps& window = driver.Window();
  EXPECT_NEAR(window.List1Height(), window.FormHeight() - design::kListHeightMargin,
              driver.ListHeightSlack());

  driver.Type(U"a");
  EXPECT_EQ(window.Text1Text(), U"a") << "the first key replaces the prompt";
}

void TypingListsMatchingRows(Form1Driver& driver) {
  driver.Start();
  driver.Type(U"100");
  EXPECT_EQ(driver.Rows().size(), size_t{design::kInitialRowCount})
      << "three digits change nothing";
  driver.Type(U"0");
  EXPECT_EQ(driver.Rows(), kBrussels);
  EXPECT_EQ(driver.Window().List1ListIndex(), 0);
  EXPECT_EQ(driver.SelectedText(), U"1000") << "the next key starts anew";

  driver.Type(U"Anhé");
  EXPECT_EQ(driver.Window().Text1Text(), U"Anhé") << "the finished postcode was replaced";
  EXPECT_EQ(driver.Rows(), Rows{U"5537 Anhée"});
  EXPECT_EQ(driver.Beeps(), 0);
}

void ARejectedEntryBeeps(Form1Driver& driver) {
  driver.Start();
  driver.Type(U"1000");
  driver.Type(U"1300");  // no such postcode
  EXPECT_EQ(driver.Beeps(), 1);
  EXPECT_EQ(driver.Rows(), kBrussels) << "the list keeps its rows";
  EXPECT_EQ(driver.SelectedText(), U"1300");
}

void EscapeEmptiesTheEntryThenMinimises(Form1Driver& driver) {
  driver.Start();
  driver.Type(U"An");
  driver.Press(Key::Escape);
  EXPECT_EQ(driver.Window().Text1Text(), U"") << "Escape never reaches the entry as a character";
  EXPECT_TRUE(driver.Rows().empty());
  EXPECT_EQ(driver.Window().GetWindowState(), WindowState::Normal);

  driver.Press(Key::Escape);
  EXPECT_EQ(driver.Window().GetWindowState(), WindowState::Minimized);
  EXPECT_TRUE(driver.Sent().empty());
}

void UpAndDownMoveTheSelectionAndInsertSendsTheRow(Form1Driver& driver) {
  driver.Start();
  driver.Type(U"1000");
  driver.Press(Key::Down);
  EXPECT_EQ(driver.Window().List1SelectedText(), U"1000 Bruxelles");
  EXPECT_EQ(driver.Caret(), 4) << "the caret at the end of the entry";
  EXPECT_EQ(driver.SelectedText(), U"");
  driver.Press(Key::Down);  // already on the last row
  driver.Press(Key::Up);
  EXPECT_EQ(driver.Window().List1SelectedText(), U"1000 Brussel");

  driver.Press(Key::Insert);
  ASSERT_EQ(driver.Sent().size(), 1U);
  EXPECT_EQ(driver.Sent()[0], RowKeys(U"1000", U"Brussel"));
  EXPECT_EQ(driver.Window().GetWindowState(), WindowState::Minimized);
  EXPECT_EQ(driver.SelectedText(), U"1000") << "typing after a restore replaces the entry";
}

void ADoubleClickSendsTheClickedRow(Form1Driver& driver) {
  driver.Start();
  driver.Type(U"An");
  driver.DoubleClickRow(2);
  ASSERT_EQ(driver.Sent().size(), 1U);
  EXPECT_EQ(driver.Sent()[0], RowKeys(U"5537", U"Anhée"));
  EXPECT_EQ(driver.Window().GetWindowState(), WindowState::Minimized);
}

void ADoubleClickBelowTheRowsSendsNothing(Form1Driver& driver) {
  driver.Start();
  driver.Type(U"1000");
  ASSERT_EQ(driver.Rows().size(), 2U);
  driver.DoubleClickBelowTheRows();
  EXPECT_TRUE(driver.Sent().empty());
  EXPECT_EQ(driver.Window().GetWindowState(), WindowState::Normal);
}

void TheListFollowsTheWindowAndScrollingLoadsTheRest(Form1Driver& driver) {
  driver.Start();
  driver.Type(U"9000");
  const size_t firstBatch = driver.Rows().size();
  EXPECT_GT(firstBatch, 0U);
  EXPECT_LT(firstBatch, size_t{kWindowTestGentRows});

  // Lower than a drag can make it; the list keeps 1110 twips less.
  WindowOps& window = driver.Window();
  window.SetFormHeight(design::kMinOuterHeight - 500);
  EXPECT_NEAR(window.FormHeight(), design::kMinOuterHeight, driver.PixelTwips());
  window.SetFormHeight(4000);
  EXPECT_NEAR(window.List1Height(), window.FormHeight() - design::kListHeightMargin,
              driver.ListHeightSlack());
  EXPECT_GT(driver.Rows().size(), firstBatch) << "a taller list loads more rows";

  driver.ScrollListDown();
  EXPECT_EQ(driver.Rows().size(), size_t{kWindowTestGentRows});
}

void AMissingListShowsTheMessageAndEndsWithoutAWindow(Form1Driver& driver) {
  EXPECT_FALSE(driver.StartWithoutAList());
  EXPECT_EQ(driver.ShownMessage(), U"'Vexo.lst' not found") << "as the box on the screen said";
  EXPECT_EQ(driver.MessageBoxes(), 1);
  EXPECT_TRUE(driver.Ended());
  EXPECT_FALSE(driver.WindowVisible());
}

}  // namespace

bool Form1Program::Initialize(WindowOps& window, bool withList) {
  const std::string path = withList ? dir_.Write("Vexo.lst", WindowTestList().Bytes())
                                    : (dir_.Path() / "Vexo.lst").string();
  form_.emplace(window, path, NumberFormat{});
  return form_->Form_Initialize();
}

// A new scenario is a function above and a line here; it runs on every
// toolkit's window.
const std::vector<Form1Scenario>& Form1Scenarios() {
  static const std::vector<Form1Scenario> scenarios = {
#define VEXO_SCENARIO(name) {#name, &name}
      VEXO_SCENARIO(StartsWithThePromptSelectedAndTheHelpRows),
      VEXO_SCENARIO(TypingListsMatchingRows),
      VEXO_SCENARIO(ARejectedEntryBeeps),
      VEXO_SCENARIO(EscapeEmptiesTheEntryThenMinimises),
      VEXO_SCENARIO(UpAndDownMoveTheSelectionAndInsertSendsTheRow),
      VEXO_SCENARIO(ADoubleClickSendsTheClickedRow),
      VEXO_SCENARIO(ADoubleClickBelowTheRowsSendsNothing),
      VEXO_SCENARIO(TheListFollowsTheWindowAndScrollingLoadsTheRest),
      VEXO_SCENARIO(AMissingListShowsTheMessageAndEndsWithoutAWindow),
#undef VEXO_SCENARIO
  };
  return scenarios;
}

std::string ScenarioName(const ::testing::TestParamInfo<Form1Scenario>& scenario) {
  return scenario.param.name;
}

void PrintTo(const Form1Scenario& scenario, std::ostream* out) {
  *out << scenario.name;
}

}  // namespace vexo::test
