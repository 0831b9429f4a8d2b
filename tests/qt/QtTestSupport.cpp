#include "QtTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QWindow>
#include <QtTest/QTest>
#include <memory>

namespace vexo::test {
namespace {

// One application for the whole test program, created before the first test,
// on Qt's offscreen platform: real widgets, whether or not a display is there,
// and no window pops up on a developer's desktop.
class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[9] = "qt_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

// Qt numbers the keys of Latin-1 letters after their capitals.
Qt::Key KeyOf(QChar c) {
  if (c == QLatin1Char(' ')) return Qt::Key_Space;
  const QChar upper = c.toUpper();
  if (upper.unicode() < 0x100 && upper.isLetterOrNumber()) return Qt::Key(upper.unicode());
  return Qt::Key_unknown;
}

}  // namespace

void PressKey(QWidget& window, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers) {
  QWindow* handle = window.windowHandle();
  ASSERT_NE(handle, nullptr) << "the window has not been shown";
  QTest::sendKeyEvent(QTest::Press, handle, key, text, modifiers);
  QTest::sendKeyEvent(QTest::Release, handle, key, text, modifiers);
}

void DoubleClick(QWidget* widget, const QPoint& point) {
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, point);
  QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, point);
}

QStringList Rows(const QListWidget& list) {
  QStringList rows;
  for (int i = 0; i < list.count(); ++i) rows << list.item(i)->text();
  return rows;
}

void TypeText(QWidget& window, const QString& text) {
  for (QChar c : text) PressKey(window, KeyOf(c), QString(c));
}

}  // namespace vexo::test
