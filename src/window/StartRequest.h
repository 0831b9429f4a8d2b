#pragma once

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
