#include <gtest/gtest.h>

#include <optional>

#include "WindowSession.h"
#include "window/Form1Design.h"

namespace vexo::test {
namespace {

const std::vector<std::u32string> kBrussels = {U"1000 Brussel", U"1000 Bruxelles"};

TEST(Form1EntryTest, APostcodeSearchesAtItsFourthDigitAndSelectsTheEntry) {
  auto session = StartedSession();
  auto& ops = session->ops;
  const auto initialRows = ops.Rows();

  ops.Type(U"100");
  EXPECT_EQ(ops.Rows(), initialRows) << "three digits do nothing";
  EXPECT_EQ(ops.Caret(), 3);
  ops.Type(U'0');
  EXPECT_EQ(ops.Rows(), kBrussels);
  EXPECT_EQ(ops.List1ListIndex(), 0);
  EXPECT_EQ(ops.SelectedText(), U"1000");
  EXPECT_EQ(ops.Beeps(), 0);

  // The next digit replaces the entry and starts the next postcode.
  ops.Type(U"102");
  EXPECT_EQ(ops.Text1Text(), U"102");
  EXPECT_EQ(ops.Rows(), kBrussels);
  ops.Type(U'0');
  EXPECT_EQ(ops.Rows(), Rows({U"1020 Laken"}));
  EXPECT_EQ(ops.Beeps(), 0);
}

TEST(Form1EntryTest, ANameNarrowsLetterByLetterWithTheCaretAtTheEnd) {
  auto session = StartedSession();
  auto& ops = session->ops;
  const std::vector<std::pair<std::u32string, std::vector<std::u32string>>> steps = {
      {U"A",
       {U"1790 Affligem", U"2000 Antwerpen", U"2018 Antwerpen", U"4540 Amay", U"6680 Amberloup",
        U"5300 Andenne", U"5537 Anhée"}},
      {U"An", {U"2000 Antwerpen", U"2018 Antwerpen", U"5300 Andenne", U"5537 Anhée"}},
      {U"Anh", {U"5537 Anhée"}},
      {U"Anhe", {U"5537 Anhée"}},  // e stands for é as well
  };
  for (const auto& [text, rows] : steps) {
    ops.Type(text.back());
    EXPECT_EQ(ops.Text1Text(), text);
    EXPECT_EQ(ops.Rows(), rows) << "after " << text.size() << " letters";
    EXPECT_EQ(ops.List1ListIndex(), 0);
    EXPECT_EQ(ops.Caret(), static_cast<int32_t>(text.size()));
    EXPECT_EQ(ops.SelLength(), 0);
  }
  ops.Backspace();
  ops.Backspace();
  EXPECT_EQ(ops.Text1Text(), U"An");
  EXPECT_EQ(ops.Rows(),
            Rows({U"2000 Antwerpen", U"2018 Antwerpen", U"5300 Andenne", U"5537 Anhée"}));
  EXPECT_EQ(ops.Beeps(), 0);
}

// Entries (pasted) that end in a rejection after a listed postcode: a beep,
// the entry selected as a whole, and the list as the failure left it: the
// earlier rows when the entry is refused before searching, empty when the
// search found nothing.
TEST(Form1EntryTest, RejectionsBeepAndSelectTheEntry) {
  struct Case {
    const char* what;
    std::u32string typed;
    std::optional<std::vector<std::u32string>> rows;  // nothing: either is sound
  };
  const Case cases[] = {
      {"postcode with key byte 32", U"1300", kBrussels},
      {"digit then letter", U"1a", kBrussels},
      {"accented first letter", U"É", kBrussels},
      {"blank", U" ", kBrussels},
      {"name prefix nobody has", U"Ax", {}},
      {"section without records", U"z", {}},
      {"exponent notation of 1000", U"1e03", {}},
      {"unclosed bracket", U"a[", std::nullopt},
  };
  for (const auto& c : cases) {
    auto session = StartedSession();
    auto& ops = session->ops;
    ops.Type(U"1000");
    ops.SetText1Text(c.typed);
    EXPECT_EQ(ops.Beeps(), 1) << c.what;
    EXPECT_EQ(ops.Text1Text(), c.typed) << c.what;
    EXPECT_EQ(ops.SelectedText(), c.typed) << c.what;
    if (c.rows) {
      EXPECT_EQ(ops.Rows(), *c.rows) << c.what;
    }
    EXPECT_EQ(session->form.State().PendingLen, 0) << c.what;
  }
}

TEST(Form1EntryTest, AHugePastedEntryIsRejectedWhole) {
  auto session = StartedSession();
  auto& ops = session->ops;
  ops.SetText1Text(std::u32string(100'000, U'a'));
  EXPECT_EQ(ops.Beeps(), 1);
  EXPECT_EQ(ops.Caret(), 0);
  EXPECT_EQ(ops.SelLength(), 100'000);
  EXPECT_EQ(ops.Rows().size(), design::InitialRows().size());
}

TEST(Form1EntryTest, EmptyingTheEntryClearsTheListAndEndsThePendingScan) {
  auto session = StartedSession();
  auto& ops = session->ops;
  ops.Type(U"ge");
  ASSERT_EQ(ops.Rows().size(), 19u);
  ASSERT_NE(session->form.State().PendingLen, 0);

  ops.Backspace();
  ops.Backspace();
  EXPECT_EQ(ops.Text1Text(), U"");
  EXPECT_TRUE(ops.Rows().empty());
  EXPECT_EQ(ops.Beeps(), 0);

  // Nothing of the earlier search comes back.
  ops.Scroll();
  ops.Drag(4815, 6000);
  EXPECT_TRUE(ops.Rows().empty());
}

TEST(Form1EntryTest, ScrollingLoadsTheRestOfAPendingSearch) {
  auto session = StartedSession();
  auto& ops = session->ops;
  ops.Scroll();  // nothing pending at start: the help rows stay
  EXPECT_EQ(ops.Rows().size(), design::InitialRows().size());

  ops.Type(U"g");
  EXPECT_EQ(ops.Rows().size(), 19u);
  ops.Scroll();
  ASSERT_EQ(ops.Rows().size(), static_cast<size_t>(kGentRows));
  EXPECT_EQ(ops.Rows().back(), U"9000 Gent 30");
  EXPECT_EQ(session->form.State().PendingLen, 0);
  ops.Scroll();
  EXPECT_EQ(ops.Rows().size(), static_cast<size_t>(kGentRows));
  EXPECT_EQ(ops.List1ListIndex(), 0) << "loading more keeps the selection";
}

TEST(Form1EntryTest, AScanThatWouldOverfillTheListEndsAtItsLastCountableRow) {
  // More matches than a 16-bit count holds: every scroll loads 981 more until
  // the list is full; then the scan ends instead of wrapping the count.
  std::vector<std::string> many(33'000, "9000 Gent");
  ListFileBuilder list;
  list.Section('G', many);
  auto session = StartedSession(list);
  auto& ops = session->ops;
  ops.Type(U"g");
  for (int scroll = 0; scroll < 40 && session->form.State().PendingLen != 0; ++scroll) ops.Scroll();
  EXPECT_EQ(ops.List1ListCount(), 32767);
  EXPECT_EQ(session->form.State().PendingLen, 0);
  ops.Scroll();
  EXPECT_EQ(ops.List1ListCount(), 32767);
}

}  // namespace
}  // namespace vexo::test
