// The lookup window as a user meets it on Qt: every scenario of the window's
// table (tests/window/Form1Scenarios.cpp) on Form1 and the real widgets,
// driven by keys and clicks delivered through them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QScrollBar>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "Form1Scenarios.h"
#include "QtTestSupport.h"
#include "qt/QtText.h"
#include "qt/QtWindowOps.h"

namespace vexo::test {
namespace {

class QtForm1Driver : public Form1Driver {
 public:
  QtForm1Driver() { window_.SetKeystrokeSender(program_.Sender()); }

  void Start() override {
    ASSERT_TRUE(program_.Initialize(window_, true));
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    window_.activateWindow();
  }

  bool StartWithoutAList() override {
    QTimer::singleShot(0, &window_, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      shownMessage_ = ToU32String(box->text());
      shownModal_ = box->isModal();
      box->button(QMessageBox::Ok)->click();
    });
    const bool started = program_.Initialize(window_, false);
    EXPECT_TRUE(shownModal_) << "the box holds the program until it is answered";
    return started;
  }
  std::u32string ShownMessage() override { return shownMessage_; }

  WindowOps& Window() override { return window_; }

  void Type(const std::u32string& text) override { TypeText(window_, ToQString(text)); }
  void Press(Key key) override {
    switch (key) {
      case Key::Escape:
        PressKey(window_, Qt::Key_Escape, QStringLiteral("\x1b"));
        break;
      case Key::Up:
        PressKey(window_, Qt::Key_Up);
        break;
      case Key::Down:
        PressKey(window_, Qt::Key_Down);
        break;
      case Key::Insert:
        PressKey(window_, Qt::Key_Insert);
        break;
    }
  }
  void DoubleClickRow(int row) override {
    DoubleClick(List1().viewport(), List1().visualItemRect(List1().item(row)).center());
  }
  void DoubleClickBelowTheRows() override {
    const QRect last = List1().visualItemRect(List1().item(List1().count() - 1));
    const int below = std::min(last.bottom() + last.height(), List1().viewport()->height() - 2);
    DoubleClick(List1().viewport(), QPoint(last.center().x(), below));
  }
  void ScrollListDown() override {
    QApplication::processEvents();
    List1().verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  }

  std::u32string SelectedText() override { return ToU32String(Text1().selectedText()); }
  int Caret() override { return CharacterIndex(Text1().text(), Text1().cursorPosition()); }
  bool EntryHasFocus() override { return Text1().hasFocus(); }
  std::vector<std::u32string> Rows() override {
    std::vector<std::u32string> rows;
    for (const QString& row : test::Rows(List1())) rows.push_back(ToU32String(row));
    return rows;
  }
  bool WindowVisible() override { return window_.isVisible(); }
  int Beeps() override { return window_.BeepCount(); }
  int MessageBoxes() override { return window_.MessageBoxCount(); }
  bool Ended() override { return window_.Ended(); }
  const std::vector<KeystrokeSequence>& Sent() override { return program_.Sent(); }

  double PixelTwips() override { return window_.TwipsPerPixelY(); }
  double ListHeightSlack() override { return window_.TwipsPerPixelY(); }

 private:
  QLineEdit& Text1() { return *window_.Text1(); }
  QListWidget& List1() { return *window_.List1(); }

  Form1Program program_;
  QtWindowOps window_;
  std::u32string shownMessage_;
  bool shownModal_ = false;
};

class QtForm1Test : public ::testing::TestWithParam<Form1Scenario> {};

TEST_P(QtForm1Test, Scenario) {
  QtForm1Driver driver;
  GetParam().run(driver);
}

INSTANTIATE_TEST_SUITE_P(Form1, QtForm1Test, ::testing::ValuesIn(Form1Scenarios()), ScenarioName);

}  // namespace
}  // namespace vexo::test
