#pragma once

#include <optional>

namespace vexo {

// Answers -h/--help and --version before the toolkit starts (no display needed):
// the exit status when the program has answered and must end, else nothing.
// Every other argument is left to the toolkit (-platform, -style...).
std::optional<int> AnswerCommandLine(int argc, char* argv[]);

// The language of every text, from the user's locale (Dutch unless it says
// French or German). First thing, before any text is made.
void ChooseLanguage();

// The toolkit's own texts (buttons, the file dialog, the entry's menu) in that
// language, where the system has Qt's translations. Once the application
// exists.
void SpeakUsersLanguage();

// Where there is no display to show the window on, the toolkit gives up with
// its own English message and an abort; say it in one Dutch line and exit 2
// instead. Active until the application object exists.
void ExitInDutchWithoutDisplay();
void EndDisplayCheck();

}  // namespace vexo
