// Where the desktop offers no way to type (Qt's offscreen platform), every
// chosen row goes to the clipboard, and each time one line says why.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QWidget>
#include <string>

#include "main/DesktopKeystrokes.h"

namespace vexo {
namespace {

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

KeystrokeSequence Row(std::u32string postcode, std::u32string name) {
  return {Keystroke::Text(std::move(postcode)), Keystroke::Tab(), Keystroke::Text(std::move(name))};
}

TEST(ClipboardFallbackTest, WithoutAWayToTypeEachRowGoesToTheClipboardWithTheReason) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qunsetenv("WAYLAND_DISPLAY");
  int argc = 1;
  char name[] = "clipboard_fallback_tests";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QWidget window;
  auto sender = MakeDesktopKeystrokeSender(&window);
  EXPECT_FALSE(sender->CanType());

  testing::internal::CaptureStderr();
  sender->Send(Row(U"1000", U"Brussel\r"));
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "1000\tBrussel");
  sender->Send(Row(U"4000", U"Liège"));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("4000\tLiège"));
  const std::string told = testing::internal::GetCapturedStderr();

  EXPECT_EQ(Count(told, "Vexo heeft niets getypt: op dit bureaublad kan Vexo niet zelf"), 2) << told;
  EXPECT_EQ(Count(told, "De gekozen regel staat op het klembord: plak hem met Ctrl+V."), 2) << told;
}

}  // namespace
}  // namespace vexo
