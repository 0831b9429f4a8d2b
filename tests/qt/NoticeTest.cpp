#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QString>
#include <QWidget>

#include "qt/Notice.h"

namespace vexo::test {
namespace {

QWidget* ShownNotice() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == QLatin1String("vexo-notice") && widget->isVisible()) return widget;
  return nullptr;
}

// Screen readers announce an object in the alert role when it appears, and read
// its name: each notice's line. (The alert event itself reaches only a real
// accessibility bridge, which the offscreen platform of these tests has not.)
TEST(NoticeTest, ANoticeIsAnAlertThatCarriesItsLine) {
  Notice notice;
  for (const QString& line : {QStringLiteral("Vexo kon niet typen: eerste"),
                             QStringLiteral("Vexo kon niet typen: tweede")}) {
    notice.Show(line);
    QWidget* shown = ShownNotice();
    ASSERT_NE(shown, nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(shown);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::AlertMessage);
    EXPECT_EQ(accessible->text(QAccessible::Name), line);
    EXPECT_FALSE(shown->isActiveWindow()) << "a notice never takes the focus";
  }
}

}  // namespace
}  // namespace vexo::test
