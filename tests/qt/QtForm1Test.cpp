// The lookup window as a user meets it: Form1 on the Qt backend, driven by
// keys and clicks delivered through the real widgets.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QScrollBar>
#include <QTimer>
#include <QtTest/QTest>
#include <memory>
#include <string>
#include <vector>

#include "QtTestSupport.h"
#include "qt/QtText.h"
#include "qt/QtWindowOps.h"
#include "support/ListFileBuilder.h"
#include "support/TempDir.h"
#include "window/Form1.h"
#include "window/Form1Design.h"

namespace vexo::test {
namespace {

constexpr int kGentRows = kWindowTestGentRows;  // more than one batch of rows

ListFileBuilder SampleList() {
  return WindowTestList();
}

const QStringList kBrussels = {QStringLiteral("1000 Brussel"), QStringLiteral("1000 Bruxelles")};

class QtForm1Test : public ::testing::Test {
 protected:
  QtForm1Test() { window.SetKeystrokeSender(std::make_unique<RecordingKeystrokeSender>(record)); }

  // Start-up as the program runs it.
  void Start() {
    ASSERT_TRUE(form.Form_Initialize());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
  }

  QLineEdit& Text1() { return *window.Text1(); }
  QListWidget& List1() { return *window.List1(); }

  TempDir dir;
  std::string path = dir.Write("Vexo.lst", SampleList().Bytes());
  RecordingKeystrokeSender::Record record;
  std::vector<KeystrokeSequence>& sent = record.sent;
  QtWindowOps window;
  Form1 form{window, path, NumberFormat{}};
};

TEST_F(QtForm1Test, StartsWithThePromptSelectedAndTheHelpRows) {
  Start();
  EXPECT_EQ(Text1().selectedText(), QString::fromUtf8("Typ gemeente of postnummer"));
  EXPECT_TRUE(Text1().hasFocus());
  EXPECT_EQ(List1().count(), design::kInitialRowCount);
  EXPECT_TRUE(List1().selectedItems().isEmpty());
  // The first resize fitted the list to the window.
  EXPECT_NEAR(window.List1Height(), window.FormHeight() - design::kListHeightMargin,
              window.TwipsPerPixelY());

  TypeText(window, QStringLiteral("a"));
  EXPECT_EQ(Text1().text(), QStringLiteral("a")) << "the first key replaces the prompt";
}

TEST_F(QtForm1Test, TypingListsMatchingRows) {
  Start();
  TypeText(window, QStringLiteral("100"));
  EXPECT_EQ(List1().count(), design::kInitialRowCount) << "three digits change nothing";
  TypeText(window, QStringLiteral("0"));
  EXPECT_EQ(Rows(List1()), kBrussels);
  EXPECT_EQ(List1().currentRow(), 0);
  EXPECT_EQ(Text1().selectedText(), QStringLiteral("1000")) << "the next key starts anew";

  TypeText(window, QStringLiteral("Anhé"));
  EXPECT_EQ(Text1().text(), QStringLiteral("Anhé"));
  EXPECT_EQ(Rows(List1()), QStringList{QStringLiteral("5537 Anhée")});
  EXPECT_EQ(window.BeepCount(), 0);
}

TEST_F(QtForm1Test, ARejectedEntryBeepsThroughTheBackend) {
  Start();
  TypeText(window, QStringLiteral("1000"));
  TypeText(window, QStringLiteral("1300"));  // no such postcode
  EXPECT_EQ(window.BeepCount(), 1);
  EXPECT_EQ(Rows(List1()), kBrussels);
  EXPECT_EQ(Text1().selectedText(), QStringLiteral("1300"));
}

TEST_F(QtForm1Test, EscapeEmptiesTheEntryThenMinimises) {
  Start();
  TypeText(window, QStringLiteral("An"));
  PressKey(window, Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_EQ(Text1().text(), QString()) << "Escape never reaches the entry as a character";
  EXPECT_EQ(List1().count(), 0);
  EXPECT_FALSE(window.isMinimized());

  PressKey(window, Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_TRUE(window.isMinimized());
  EXPECT_TRUE(sent.empty());
}

TEST_F(QtForm1Test, UpAndDownMoveTheSelectionAndInsertSendsTheRow) {
  Start();
  TypeText(window, QStringLiteral("1000"));
  PressKey(window, Qt::Key_Down);
  EXPECT_EQ(List1().selectedItems().value(0)->text(), QStringLiteral("1000 Bruxelles"));
  EXPECT_EQ(Text1().cursorPosition(), 4);
  EXPECT_FALSE(Text1().hasSelectedText());
  PressKey(window, Qt::Key_Down);  // already on the last row
  PressKey(window, Qt::Key_Up);
  EXPECT_EQ(List1().selectedItems().value(0)->text(), QStringLiteral("1000 Brussel"));

  PressKey(window, Qt::Key_Insert);
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0], KeystrokeSequence({Keystroke::Text(U"1000"), Keystroke::Tab(),
                                        Keystroke::Text(U"Brussel")}));
  EXPECT_TRUE(window.isMinimized());
  EXPECT_EQ(Text1().selectedText(), QStringLiteral("1000"));
}

TEST_F(QtForm1Test, ADoubleClickSendsTheClickedRow) {
  Start();
  TypeText(window, QStringLiteral("An"));
  const QRect row = List1().visualItemRect(List1().item(2));
  DoubleClick(List1().viewport(), row.center());
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0], KeystrokeSequence(
                         {Keystroke::Text(U"5537"), Keystroke::Tab(), Keystroke::Text(U"Anhée")}));
  EXPECT_TRUE(window.isMinimized());
}

TEST_F(QtForm1Test, TheListFollowsTheWindowAndScrollingLoadsTheRest) {
  Start();
  TypeText(window, QStringLiteral("9000"));
  const int firstBatch = List1().count();
  EXPECT_GT(firstBatch, 0);
  EXPECT_LT(firstBatch, kGentRows);

  // Taller than a drag can make it lower; the list keeps 1110 twips less.
  window.SetFormHeight(design::kMinOuterHeight - 500);
  EXPECT_NEAR(window.FormHeight(), design::kMinOuterHeight, window.TwipsPerPixelY());
  window.SetFormHeight(4000);
  EXPECT_NEAR(window.List1Height(), window.FormHeight() - design::kListHeightMargin,
              window.TwipsPerPixelY());
  const int afterResize = List1().count();
  EXPECT_GT(afterResize, firstBatch) << "a taller list loads more rows";

  QApplication::processEvents();
  List1().verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(List1().count(), kGentRows);
}

TEST(QtForm1StartTest, AMissingDataFileShowsTheMessageAndEndsWithoutAWindow) {
  TempDir dir;
  QtWindowOps window;
  Form1 form(window, (dir.Path() / "Vexo.lst").string(), NumberFormat{});

  QString shownText;
  bool modal = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    shownText = box->text();
    modal = box->isModal();
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_FALSE(form.Form_Initialize());
  EXPECT_EQ(shownText, QStringLiteral("'Vexo.lst' not found"));
  EXPECT_TRUE(modal);
  EXPECT_EQ(window.MessageBoxCount(), 1);
  EXPECT_TRUE(window.Ended());
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace vexo::test
