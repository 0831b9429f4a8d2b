#include <gtest/gtest.h>

#include "WindowSession.h"

namespace vexo::test {
namespace {

constexpr double kMargin = 1110;  // outer height less list height

TEST(Form1ResizeTest, AWindowDraggedPastItsLimitsSpringsBackThroughNestedResizes) {
  struct Case {
    const char* what;
    double dragWidth, dragHeight;
    double width, height;
    int resizeEvents;  // the drag and the nested runs of the sets
    int16_t rowCapacity;
  };
  const Case cases[] = {
      {"too wide", 6000, 3120, 4815, 3120, 2, 19},
      {"too low", 4815, 1500, 4815, 2000, 2, 8},  // list 890: 8.48 rows
      {"too wide and too low", 6000, 1500, 4815, 2000, 3, 8},
      {"narrow and tall are allowed", 1000, 9000, 1000, 9000, 1, 75},
      {"at the limits", 4815, 2000, 4815, 2000, 1, 8},
  };
  for (const auto& c : cases) {
    auto session = StartedSession();
    auto& ops = session->ops;
    const int before = ops.Resizes();
    ops.Drag(c.dragWidth, c.dragHeight);
    EXPECT_EQ(ops.FormWidth(), c.width) << c.what;
    EXPECT_EQ(ops.FormHeight(), c.height) << c.what;
    EXPECT_EQ(ops.List1Height(), c.height - kMargin) << c.what;
    EXPECT_EQ(ops.Resizes() - before, c.resizeEvents) << c.what;
    EXPECT_EQ(session->form.State().RowCapacity, c.rowCapacity) << c.what;
  }
}

TEST(Form1ResizeTest, RowCapacityRoundsTheListHeightHalfToEven) {
  struct Case {
    double listHeight;
    int16_t rowCapacity;
  };
  const Case cases[] = {
      {892.5, 8},              // 8.5
      {997.5, 10},             // 9.5
      {1102.5, 10},            // 10.5
      {1207.5, 12},            // 11.5
      {1207.4, 11},            // just under 11.5
      {1050, 10},              // exactly 10
      {2010, 19},              // the list as designed
      {105.0 * 40000, 32767},  // beyond 16 bits: the largest count
  };
  for (const auto& c : cases) {
    auto session = StartedSession();
    session->ops.Drag(4815, c.listHeight + kMargin);
    EXPECT_EQ(session->form.State().RowCapacity, c.rowCapacity) << c.listHeight;
  }
}

TEST(Form1ResizeTest, RowCapacityComesFromTheHeightTheListKept) {
  auto session = StartedSession();
  session->ops.RoundListHeightTo(195);  // rows of 13 pixels
  session->ops.Drag(4815, 2000);        // asks for 890, keeps 4 rows: 780
  EXPECT_EQ(session->ops.List1Height(), 780);
  EXPECT_EQ(session->form.State().RowCapacity, 7);
}

// A resize continues a pending scan only when the unrounded h / 105 is above
// the RowCapacity of the last resize; the continuation counts from that old
// capacity, so with 2000 matches and capacity 19 it brings the list to 1000 rows.
TEST(Form1ResizeTest, AResizeContinuesWhenTheUnroundedQuotientPassesTheOldCapacity) {
  struct Case {
    const char* what;
    double listBefore;  // 19 rows of capacity either way
    double listAfter;   // 0: minimise and restore
    size_t rows;
  };
  const Case cases[] = {
      {"restored at 19.14 rows", 2010, 0, 1000},
      {"shrunk slightly to 19.05 rows", 2010, 2000, 1000},
      {"grown to 20 rows", 1990, 2100, 1000},
      {"grown from 18.95 to exactly 19 rows", 1990, 1995, 19},
      {"restored at 18.95 rows", 1990, 0, 19},
  };
  ListFileBuilder list;
  list.Section('G', std::vector<std::string>(2000, "9000 Gent"));
  for (const auto& c : cases) {
    auto session = StartedSession(list);
    auto& ops = session->ops;
    ops.Drag(4815, c.listBefore + kMargin);
    ops.Type(U"g");
    ASSERT_EQ(ops.Rows().size(), 19u) << c.what;
    if (c.listAfter == 0) {
      ops.SetWindowState(WindowState::Minimized);
      EXPECT_EQ(ops.Rows().size(), 19u) << "a minimised window loads nothing";
      ops.SetWindowState(WindowState::Normal);
    } else {
      ops.Drag(4815, c.listAfter + kMargin);
    }
    EXPECT_EQ(ops.Rows().size(), c.rows) << c.what;
  }
}

TEST(Form1ResizeTest, EveryRestoreAboveTheCapacityLoadsAnotherBatch) {
  ListFileBuilder list;
  list.Section('G', std::vector<std::string>(2000, "9000 Gent"));
  auto session = StartedSession(list);
  auto& ops = session->ops;
  ops.Type(U"g");
  const size_t expected[] = {1000, 1981, 2000, 2000};
  for (size_t rows : expected) {
    ops.SetWindowState(WindowState::Minimized);
    ops.SetWindowState(WindowState::Normal);
    EXPECT_EQ(ops.Rows().size(), rows);
  }
}

TEST(Form1ResizeTest, MinimisingSelectsTheWholeEntry) {
  auto session = StartedSession();
  auto& ops = session->ops;
  ops.Type(U"an");
  ASSERT_EQ(ops.SelLength(), 0);
  ops.SetWindowState(WindowState::Minimized);
  EXPECT_EQ(ops.Caret(), 0);
  EXPECT_EQ(ops.SelectedText(), U"an");
}

}  // namespace
}  // namespace vexo::test
