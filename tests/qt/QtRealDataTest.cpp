// The window on bpost's complete list, built afresh from the CSV: accented
// typing, a postcode, and sending a row, through the real widgets.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QtTest/QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "QtTestSupport.h"
#include "builder/ListFileBuild.h"
#include "qt/QtWindowOps.h"
#include "support/TempDir.h"
#include "window/Form1.h"

namespace vexo::test {
namespace {

std::string RealCsv() {
  const char* folder = std::getenv("VEXO_SHARED_DATA");
  if (folder == nullptr) return {};
  const auto csv = std::filesystem::path(folder) / "zipcodes_num_fr.csv";
  return std::filesystem::is_regular_file(csv) ? csv.string() : std::string();
}

TEST(QtRealDataTest, AccentedNamesAndPostcodesOnBpostsList) {
  const std::string csv = RealCsv();
  if (csv.empty()) GTEST_SKIP() << "bpost's list is not available (VEXO_SHARED_DATA)";
  TempDir dir;
  const std::string path = dir.Write("Vexo.lst", builder::BuildListFileFromPaths({csv}).bytes);

  RecordingKeystrokeSender::Record record;
  std::vector<KeystrokeSequence>& sent = record.sent;
  QtWindowOps window;
  window.SetKeystrokeSender(std::make_unique<RecordingKeystrokeSender>(record));
  Form1 form(window, path, NumberFormat{});
  ASSERT_TRUE(form.Form_Initialize());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  // "Lie" with a grave accent finds LIÈGE; the plain letters find it too.
  for (const QString& typed : {QStringLiteral("Liè"), QStringLiteral("Lie")}) {
    window.Text1()->selectAll();
    TypeText(window, typed);
    EXPECT_TRUE(Rows(*window.List1()).contains(QStringLiteral("4000 LIÈGE")))
        << typed.toStdString() << ": " << Rows(*window.List1()).join(", ").toStdString();
    EXPECT_EQ(window.BeepCount(), 0);
  }

  PressKey(window, Qt::Key_Escape, QStringLiteral("\x1b"));
  TypeText(window, QStringLiteral("4000"));
  const QStringList rows = Rows(*window.List1());
  ASSERT_GE(rows.size(), 3);
  for (const QString& row : rows)
    EXPECT_TRUE(row.startsWith(QStringLiteral("4000 "))) << row.toStdString();

  PressKey(window, Qt::Key_Insert);
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0], KeystrokeSequence({Keystroke::Text(U"4000"), Keystroke::Tab(),
                                        Keystroke::Text(rows[0].mid(5).toStdU32String())}));
}

}  // namespace
}  // namespace vexo::test
