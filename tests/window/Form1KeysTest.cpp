#include <gtest/gtest.h>

#include "support/KeystrokePrinting.h"
#include "WindowSession.h"
#include "window/Form1Design.h"
#include "window/KeyCodes.h"

namespace vexo::test {
namespace {

using keys::kDown;
using keys::kInsert;
using keys::kUp;

KeystrokeSequence Keys(std::u32string postcode, std::u32string name) {
  KeystrokeSequence keys;
  if (!postcode.empty()) keys.push_back(Keystroke::Text(std::move(postcode)));
  keys.push_back(Keystroke::Tab());
  if (!name.empty()) keys.push_back(Keystroke::Text(std::move(name)));
  return keys;
}

TEST(Form1KeysTest, EscapeEmptiesTheEntryThenMinimises) {
  auto session = StartedSession();
  auto& ops = session->ops;
  ops.Type(U"an");
  ops.ClickRow(1);  // the list has the focus

  ops.Escape();
  EXPECT_EQ(ops.Text1Text(), U"");
  EXPECT_TRUE(ops.Rows().empty());
  EXPECT_EQ(ops.FocusedControl(), FakeWindowOps::Focus::Text1);
  EXPECT_EQ(ops.GetWindowState(), WindowState::Normal);

  ops.Escape();
  EXPECT_EQ(ops.Text1Text(), U"") << "Escape never lands in the entry";
  EXPECT_EQ(ops.GetWindowState(), WindowState::Minimized);
  EXPECT_EQ(ops.Beeps(), 0);
  EXPECT_TRUE(ops.Sent().empty());
}

// Up and Down move the selection from the entry; the caret then stands at the
// end of the entry with nothing selected. The list here: the 24 help rows.
TEST(Form1KeysTest, UpAndDownStopAtTheEdges) {
  struct Case {
    const char* what;
    int16_t from;
    int16_t key;
    int16_t to;
  };
  const int16_t last = design::kInitialRowCount - 1;
  const Case cases[] = {
      {"Down without selection selects the first row", -1, kDown, 0},
      {"Down", 0, kDown, 1},
      {"Down on the last row", last, kDown, last},
      {"Up", 5, kUp, 4},
      {"Up on the first row", 0, kUp, 0},
      {"Up without selection", -1, kUp, -1},
  };
  for (const auto& c : cases) {
    auto session = StartedSession();
    auto& ops = session->ops;
    ops.SetList1ListIndex(c.from);
    ops.PressKey(c.key);
    EXPECT_EQ(ops.List1ListIndex(), c.to) << c.what;
    EXPECT_EQ(ops.Caret(), static_cast<int32_t>(ops.Text1Text().size())) << c.what;
    EXPECT_EQ(ops.SelLength(), 0) << c.what;
  }
}

TEST(Form1KeysTest, DownStopsAtTheLastLoadedRowAndAddsToTheListsOwnStep) {
  auto session = StartedSession();
  auto& ops = session->ops;
  ops.Type(U"g");
  for (int i = 0; i < 25; ++i) ops.PressKey(kDown);
  EXPECT_EQ(ops.List1ListIndex(), 18) << "row 19 of 30 is the last one loaded";

  ops.ClickRow(3);
  ops.PressKey(kDown);  // the focused list moves one, the window's handler one more
  EXPECT_EQ(ops.List1ListIndex(), 5);
}

TEST(Form1KeysTest, InsertSendsTheSelectedRowAndMinimises) {
  auto session = StartedSession();
  auto& ops = session->ops;
  ops.Type(U"1000");
  ops.PressKey(kDown);
  ops.PressKey(kInsert);

  EXPECT_EQ(ops.Sent(), std::vector<KeystrokeSequence>{Keys(U"1000", U"Bruxelles")});
  EXPECT_EQ(ops.GetWindowState(), WindowState::Minimized);
  EXPECT_EQ(ops.FocusedControl(), FakeWindowOps::Focus::Text1);
  EXPECT_EQ(ops.SelectedText(), U"1000") << "the minimised window has its entry selected";
}

TEST(Form1KeysTest, InsertWithoutSelectionSendsATabAndOnAnEmptyListOnlyMovesTheCaret) {
  auto session = StartedSession();
  auto& ops = session->ops;
  ops.PressKey(kInsert);  // the help rows, none selected
  EXPECT_EQ(ops.Sent(), std::vector<KeystrokeSequence>{Keys(U"", U"")});
  EXPECT_EQ(ops.GetWindowState(), WindowState::Minimized);

  ops.SetWindowState(WindowState::Normal);
  ops.Type(U"Ax");  // no match: an empty list, the entry selected
  ASSERT_TRUE(ops.Rows().empty());
  ops.PressKey(kInsert);
  EXPECT_EQ(ops.Sent().size(), 1u);
  EXPECT_EQ(ops.GetWindowState(), WindowState::Normal);
  EXPECT_EQ(ops.Caret(), 2);
  EXPECT_EQ(ops.SelLength(), 0);
}

TEST(Form1KeysTest, DoubleClickSendsAnyRowByTheSameRule) {
  struct Case {
    const char* what;
    std::u32string entry;  // the search that fills the list; empty: the help rows
    int16_t row;
    KeystrokeSequence keys;
  };
  const Case cases[] = {
      {"name search result", U"Ere", 0, Keys(U"6997", U"Érezée")},
      {"postcode search result", U"1020", 0, Keys(U"1020", U"Laken")},
      {"help row", U"", 0, Keys(U"Post", U"r GEMEENTE Deelgemeente")},
      {"empty help row", U"", 1, Keys(U"", U"")},
      {"short help row", U"", 4, Keys(U"Dbl ", U"lick = idem")},
  };
  for (const auto& c : cases) {
    auto session = StartedSession();
    auto& ops = session->ops;
    ops.Type(c.entry);
    ops.DoubleClickRow(c.row);
    EXPECT_EQ(ops.Sent(), std::vector<KeystrokeSequence>{c.keys}) << c.what;
    EXPECT_EQ(ops.GetWindowState(), WindowState::Minimized) << c.what;
    EXPECT_EQ(ops.FocusedControl(), FakeWindowOps::Focus::Text1) << c.what;
    EXPECT_EQ(ops.SelectedText(), ops.Text1Text()) << c.what;
  }
}

TEST(Form1KeysTest, RowsOfTheDataFileAreSentLiterallyWithoutTheirControlCharacters) {
  // Records with key notation and with control bytes (0x81 is one of the
  // bytes that Windows-1252 leaves undefined).
  ListFileBuilder list;
  list.Key(1000, 'B').RawSection('B', ListFileBuilder::Record("1000 {ENTER}+%^~") +
                                          std::string("\x10"
                                                      "1000 Bru\tss\x81"
                                                      "el\r\n",
                                                      17) +
                                          std::string(1, '\0'));
  auto session = StartedSession(list);
  auto& ops = session->ops;
  ops.Type(U"1000");
  ASSERT_EQ(ops.Rows().size(), 2u);
  const KeystrokeSequence expected[] = {Keys(U"1000", U"{ENTER}+%^~"), Keys(U"1000", U"Brussel")};
  for (int16_t row = 0; row < 2; ++row) {
    ops.SetWindowState(WindowState::Normal);
    ops.DoubleClickRow(row);
    EXPECT_EQ(ops.Sent().back(), expected[row]) << "row " << row;
  }
}

// Which typed characters both toolkits hand to Form_KeyPress; the others go
// to the entry untouched.
TEST(Form1KeysTest, TypedCharactersWithAKeyAscii) {
  struct Case {
    char32_t ch;
    bool keyAscii;
  };
  const Case cases[] = {
      {U'a', true},      {U'é', true},      {keys::kCtrlO, true}, {keys::kEscape, true},
      {0x7E, true},      {0x7F, false},     {0x80, true},         {0x7FFF, true},
      {0x8000, false},   {0xD83D, false},   {0xFFFD, false},      {U'😀', false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keys::HasKeyAscii(c.ch), c.keyAscii) << static_cast<uint32_t>(c.ch);
}

}  // namespace
}  // namespace vexo::test
