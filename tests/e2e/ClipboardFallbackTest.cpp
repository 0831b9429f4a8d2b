// Without X11 the chosen row goes to the clipboard, with a hint.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QWidget>
#include <string>

#include "qt/DesktopKeystrokes.h"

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

TEST(ClipboardFallbackTest, WithoutX11TheRowGoesToTheClipboardAndTheUserIsToldOnce) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "clipboard_fallback_tests";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QWidget window;
  auto sender = MakeDesktopKeystrokeSender(&window);

  testing::internal::CaptureStderr();
  sender->Send(Row(U"1000", U"Brussel\r"));
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "1000\tBrussel");
  sender->Send(Row(U"4000", U"Liège"));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("4000\tLiège"));
  std::string told = testing::internal::GetCapturedStderr();

  EXPECT_EQ(Count(told, "Geen X11-sessie"), 1) << told;
  EXPECT_EQ(Count(told, "op het klembord"), 2) << told;
}

}  // namespace
}  // namespace vexo
