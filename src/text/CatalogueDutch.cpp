// Vexo's own language: every text as the program has always shown it.
#include "text/Catalogue.h"

namespace vexo::text {
namespace {

// Each text is a string literal, so the views that Build copies into the catalogues stay valid for
// the whole run. The entries follow the order of the keys, but lookup goes by each entry's own
// key, so a moved entry still lands in its slot, and a key listed twice keeps its later text. This
// table is the base for every language: a key missing here is empty in Dutch and in any language
// whose table also lacks it. For example, Format(Key::DoubtfulList, {"a.xlsx", "120", "2800"})
// gives "a.xlsx heeft maar 120 postnummers, de lijst in gebruik 2800: ...".
constexpr Entry kEntries[] = {
    {Key::Caption, "Belgische postnummers"},
    {Key::Prompt, "Typ gemeente of postnummer"},
    {Key::Text1AccessibleName, "Postnummer of gemeente"},
    {Key::Text1AccessibleDescription,
     "Typ een postnummer van vier cijfers of het begin van een gemeente; "
     "de lijst eronder toont wat overeenkomt."},
    {Key::List1AccessibleName, "Gevonden gemeenten"},
    {Key::List1AccessibleDescription,
     "Pijltjes omhoog en omlaag kiezen een rij. Insert of dubbelklikken typt het "
     "postnummer, een Tab en de gemeente in het programma dat u daarvoor gebruikte."},
    {Key::LoadListMenuItem, "Postcodelijst &laden..."},
    {Key::ProgramListMenuItem, "&Terug naar de lijst van het programma"},
    {Key::LoadListShortcutLabel, "Ctrl+O"},
    {Key::ListDialogTitle, "Postcodelijsten van bpost laden"},
    {Key::ListFilesFilter, "Postcodelijsten van bpost"},
    {Key::AllFilesFilter, "Alle bestanden"},

    {Key::HelpRows,
     "Postnr GEMEENTE Deelgemeente\n"
     "\n"
     "[Insert]=minimize, paste postnummer, tab, paste gemeente\n"
     "\n"
     "Dbl click = idem\n"},
    {Key::NoticeRows,
     "Vexo {1} - Belgische postnummers\n"
     "Copyright (c) 2026 The Vexo developers\n"
     "\n"
     "Vrije software onder de MIT-licentie: u mag\n"
     "het gebruiken, kopiëren, wijzigen en\n"
     "verspreiden, mits de copyrightvermelding en\n"
     "de licentietekst (bestand LICENSE) meegaan.\n"
     "\n"
     "ZONDER ENIGE GARANTIE: het programma wordt\n"
     "geleverd zoals het is. De auteurs zijn niet\n"
     "aansprakelijk voor schade door het gebruik.\n"
     "\n"
     "Een fout of probleem gevonden? Meld het in\n"
     "de issuetracker van het project, met het\n"
     "versienummer hierboven.\n"
     "\n"
     "Typ een postnummer of het begin van een\n"
     "gemeente. [Esc] wist, 2x [Esc] minimaliseert."},
    {Key::SampleNoticeRows,
     "LET OP: dit is maar een VOORBEELDLIJST\n"
     "met de grote steden en hun deelgemeenten;\n"
     "andere postnummers geven een piep.\n"
     "\n"
     "De volledige lijst: download de lijst van\n"
     "bpost (bpost.be, zoek \"postcodes\"; Excel)\n"
     "en sleep het bestand op dit venster, of\n"
     "druk Ctrl+O om het te kiezen.\n"
     "\n"
     "Vexo {1} - Belgische postnummers\n"
     "Copyright (c) 2026 The Vexo developers\n"
     "Vrije software onder de MIT-licentie,\n"
     "ZONDER ENIGE GARANTIE (zie LICENSE).\n"
     "\n"
     "Een fout gevonden? Meld het in de\n"
     "issuetracker van het project.\n"
     "\n"
     "[Esc] wist, 2x [Esc] minimaliseert."},

    {Key::CannotOpenList, "Het gegevensbestand '{1}' kan niet worden geopend: {2}"},
    {Key::NotLoaded, "Niet geladen: {1}. De lijst in gebruik blijft."},
    {Key::LoadingRow, "Bezig met laden..."},
    {Key::LoadedRow, "Geladen: {1} postnummers, {2} records"},
    {Key::FromFilesRow, "uit {1}"},
    {Key::NoMemoryToBuild, "{1}: niet genoeg geheugen om de lijst te bouwen"},
    {Key::DoubtfulList,
     "{1} heeft maar {2} postnummers, de lijst in gebruik {3}: dit lijkt niet de "
     "volledige lijst van bpost. Toch deze lijst gebruiken?"},
    {Key::ProgramListFigures, " ({1} postnummers)"},
    {Key::ProgramListFiguresSample, " ({1} postnummers, een voorbeeldlijst)"},
    {Key::RemoveOwnList,
     "Uw eigen lijst {1} verwijderen en weer de lijst van het programma gebruiken{2}?"},
    {Key::ListInUseStays, "{1}. De lijst in gebruik blijft."},
    {Key::BackToProgramList, "Weer de lijst van het programma in gebruik."},

    {Key::HandOverNoAnswer,
     "Vexo draait al, maar antwoordde niet binnen een seconde; er gaat geen tweede "
     "venster open.{1} Probeer het zo opnieuw."},
    {Key::HandOverTooManyFiles,
     "Vexo draait al; zoveel bestanden neemt het niet in een keer over.{1} Sleep ze op het "
     "venster van Vexo."},
    {Key::FilesNotLoaded, " De bestanden zijn niet geladen."},

    {Key::NothingTyped, "Vexo heeft niets getypt: {1}."},
    {Key::TypingStoppedAfter, "Vexo heeft het typen afgebroken na {1}: {2}."},
    {Key::TypedAnd, " en "},
    {Key::RowsOnClipboard, " De gekozen regels staan op het klembord: plak ze met Ctrl+V."},
    {Key::RowOnClipboard, " De gekozen regel staat op het klembord: plak hem met Ctrl+V."},
    {Key::WholeRowOnClipboard, " De hele regel staat op het klembord: plak hem met Ctrl+V."},
    {Key::ClipboardHeldByAnother,
     " Maar een ander programma hield het klembord bezet; de tekst is: {1}"},

    {Key::NoOtherWindow, "er was geen ander venster actief voor Vexo"},
    {Key::TargetRunsElevated,
     "het vorige venster draait met hogere rechten (als administrator) en Windows laat "
     "Vexo daarin niet typen"},
    {Key::FocusNotBack, "het vorige venster kreeg de focus niet terug binnen {1} ms"},
    {Key::KeyStillHeld, "er bleef een toets ingedrukt"},
    {Key::FocusLost, "het venster verloor de focus"},
    {Key::CannotType, "Vexo kon niet typen"},
    {Key::KeyPressedWhileTyping, "er werd een toets ingedrukt terwijl Vexo typte"},
    {Key::CannotActivateTarget, "Vexo kon het vorige venster niet terug actief maken"},
    {Key::CannotTypeOnThisDesktop,
     "op dit bureaublad kan Vexo niet zelf in een ander programma typen"},
    {Key::WindowsRefusedKeys, "Windows liet niet alle toetsen door"},
    {Key::XdoCannotOpenDisplay, "libxdo kon het X-scherm niet openen"},
    {Key::XdoCannotSendKeys, "libxdo kon niet alle toetsen versturen"},
    {Key::NoKeymap, "geen toetsenbordindeling: {1}"},
    {Key::CompositorGone, "de verbinding met de compositor viel weg"},
    {Key::LayoutChanged, "de toetsenbordindeling veranderde"},
    {Key::DesktopRefusedKey, "het bureaublad nam een toets niet aan"},
    {Key::TypingPermissionRefused, "de toestemming om te typen werd geweigerd"},
    {Key::PortalNoAnswer, "de RemoteDesktop-portal van het bureaublad gaf geen antwoord"},
    {Key::PortalSessionClosed, "het bureaublad beëindigde de sessie om te typen"},
    {Key::PortalGone, "de RemoteDesktop-portal van het bureaublad verdween"},
    {Key::PortalNoKeyboard, "het bureaublad gaf Vexo geen toetsenbord"},
};

}  // namespace

// Returns a view of the whole table without copying it. CatalogueOf walks it on first use, and
// EntriesOf hands it out as written. FilesNotLoaded begins with a space because it fills the "{1}"
// of HandOverNoAnswer right after "open.". With it the text reads "...open. De bestanden zijn niet
// geladen. Probeer...", and with an empty value it reads "...open. Probeer...". TypedAnd carries
// its own spaces, " en ", because it sits between two typed pieces.
std::span<const Entry> DutchEntries() {
  return kEntries;
}

}  // namespace vexo::text
