// The real Vexo on an X desktop started by a French- and a German-speaking
// user: the window's caption and rows in their language, and a row with
// nowhere to go on the clipboard with the notice in that language too.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "E2eFixture.h"
#include "support/ListFileBuilder.h"

#ifndef VEXO_E2E_PROGRAM
#error "VEXO_E2E_PROGRAM must name the Vexo executable"
#endif

namespace vexo::e2e {
namespace {

namespace fs = std::filesystem;

constexpr Millis kGiveUpLimit = 5s;

struct Speaker {
  const char* locale;   // LANG, as the desktop sets it
  const char* caption;  // the window's title in that language
  const char* giveUp;   // the notice's start when the row's window has gone
  const char* pasteIt;  // and how it says to paste the row
};

class VexoLanguageE2eTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (FindOnPath("xclip").empty()) GTEST_SKIP() << "xclip is not installed";
    fs::copy_file(VEXO_E2E_PROGRAM, dir_.Path() / "Vexo");
    dir_.Write("Vexo.lst", test::EndToEndList());
  }

  std::string Log() const { return ReadFile(dir_.Path() / "vexo.log"); }

  std::string ActiveWindowName() {
    const fs::path name = dir_.Path() / "name.txt";
    desktop_->Run({"sh", "-c", "xdotool getactivewindow getwindowname > '" + name.string() + "'"});
    std::string text = ReadFile(name);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
};

TEST_P(VexoLanguageE2eTest, TheWindowAndItsNoticeSpeakTheUsersLanguage) {
  const Speaker speakers[] = {
      {"fr_BE.UTF-8", "Codes postaux belges",
       "Vexo n'a rien tapé : la fenêtre précédente n'a pas repris le focus",
       "collez-la avec Ctrl+V"},
      {"de_BE.UTF-8", "Belgische Postleitzahlen",
       "Vexo hat nichts getippt: das vorige Fenster bekam den Fokus nicht",
       "fügen Sie sie mit Strg+V ein"},
  };
  for (const Speaker& speaker : speakers) {
    SCOPED_TRACE(speaker.locale);
    auto application = StartActive({VEXO_E2E_TARGET, (dir_.Path() / "first.txt").string()});
    // Only the locale says the language; nothing from the test's own runner.
    const std::map<std::string, std::string> locale = {{"LANG", speaker.locale},
                                                       {"LC_ALL", ""},
                                                       {"LC_MESSAGES", ""},
                                                       {"LANGUAGE", ""},
                                                       {"VEXO_LANGUAGE", ""}};
    auto vexo = StartActive({(dir_.Path() / "Vexo").string()}, dir_.Path() / "vexo.log", locale);
    EXPECT_EQ(ActiveWindowName(), speaker.caption);
    desktop_->Run({"import", "-window", "root",
                   "vexo-e2e-language-" + std::string(speaker.locale).substr(0, 2) + ".png"});
    TypeIntoActiveWindow("1000");
    // The application the row was meant for closes while Vexo is open.
    StopWindowed(*application);
    ASSERT_EQ(desktop_->Run({"xdotool", "key", "Insert"}), 0);
    EXPECT_TRUE(WaitUntil([&] { return Log().find(speaker.pasteIt) != std::string::npos; },
                          kGiveUpLimit))
        << Log();
    EXPECT_NE(Log().find(speaker.giveUp), std::string::npos) << Log();
    EXPECT_EQ(Visible(Clipboard()), Visible("1000\tBrussel"));
    StopWindowed(*vexo);
    fs::remove(dir_.Path() / "vexo.log");
  }
}

INSTANTIATE_TEST_SUITE_P(Keyboards, VexoLanguageE2eTest, ::testing::Values(Keyboard{"be", false}),
                         KeyboardName);

}  // namespace
}  // namespace vexo::e2e
