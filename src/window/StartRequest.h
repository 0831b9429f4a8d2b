#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

// What the program is asked by its command line, the same on every system.
namespace vexo {

enum class StartRequest { Window, Help, Version };

// The arguments after the program name: the first -h, --help or --version
// decides; every other argument is left alone (a toolkit may take it).
StartRequest RequestFromArguments(const std::vector<std::string>& arguments);

// The files among the arguments (after the toolkit has taken its own
// options): postcode lists to load, as dragging files onto the program's icon
// gives them. Every argument that is not an option, and every one after "--".
std::vector<std::string> FilesFromArguments(const std::vector<std::string>& arguments);

// What a start learns from the copy of Vexo that runs already (one per user
// and desktop session). A start never does the running copy's work: once a
// copy runs, only that copy opens a window and loads files.
enum class HandOverOutcome {
  NoneRuns,      // no copy of this user runs: this start opens the window
  HandedOver,    // the running copy brought its window back and took the files
  NoAnswer,      // a copy runs but gave no answer in time
  TooManyFiles,  // more names than a hand-over carries (kMaxHandedOverNames)
};

// A later start's whole wait for the running copy's answer. The running copy
// answers before it does any work, so only a copy that hangs takes longer.
inline constexpr std::chrono::milliseconds kHandOverAnswerLimit{1000};
// The most that the names of the files handed over may take, in bytes as
// they travel: far more than any real command line.
inline constexpr size_t kMaxHandedOverNames = 64 * 1024;

// What a start that could not hand over says, in one line, before it ends
// without a window; empty for NoneRuns and HandedOver.
std::string HandOverMessage(HandOverOutcome outcome, bool withFiles);

// What the window does, for the program's help (Dutch, lines within 79 columns).
inline constexpr char kProgramDescription[] =
    "Vexo zoekt Belgische postnummers en gemeenten. Typ een postnummer van vier\n"
    "cijfers of het begin van een gemeente; de lijst toont wat overeenkomt.\n"
    "Insert of dubbelklikken (linkerknop) typt het postnummer, een Tab en de\n"
    "gemeente in het programma dat u daarvoor gebruikte. Esc wist de invoer,\n"
    "twee keer Esc minimaliseert het venster.\n"
    "Met BESTANDEN (de postnummerlijsten van bpost: .xls, .xlsx of .csv) laadt\n"
    "Vexo die als uw lijst, net als Ctrl+O of de bestanden op het venster slepen.";

}  // namespace vexo
