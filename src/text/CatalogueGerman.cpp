// German, as East Belgians write it: "Postleitzahl", "Ortschaft".
#include "text/Catalogue.h"

namespace vexo::text {
namespace {

// LoadListShortcutLabel reads "Strg+O" because the label names Ctrl+O as German keyboards print
// it. The reason texts, from NoOtherWindow to PortalNoKeyboard, end without a full stop. They fill
// the "{2}" of TypingStoppedAfter, or the "{1}" of NothingTyped, and those texts add the stop. For
// example, Format(Key::TypingStoppedAfter, {"9000", Text(Key::KeyStillHeld)}) gives "Vexo hat das
// Tippen nach 9000 abgebrochen: eine Taste blieb gedrückt.". Any key this table lacks falls back
// to its Dutch text, because the German catalogue starts as a copy of the Dutch one.
constexpr Entry kEntries[] = {
    {Key::Caption, "Belgische Postleitzahlen"},
    {Key::Prompt, "Ortschaft oder Postleitzahl eingeben"},
    {Key::Text1AccessibleName, "Postleitzahl oder Ortschaft"},
    {Key::Text1AccessibleDescription,
     "Geben Sie eine vierstellige Postleitzahl oder den Anfang einer Ortschaft ein; "
     "die Liste darunter zeigt, was passt."},
    {Key::List1AccessibleName, "Gefundene Ortschaften"},
    {Key::List1AccessibleDescription,
     "Pfeil nach oben und unten wählen eine Zeile. Einfg oder Doppelklick tippt die "
     "Postleitzahl, einen Tab und die Ortschaft in das Programm, das Sie vorher benutzt "
     "haben."},
    {Key::LoadListMenuItem, "Postleitzahlenliste &laden..."},
    {Key::ProgramListMenuItem, "&Zurück zur Liste des Programms"},
    {Key::LoadListShortcutLabel, "Strg+O"},
    {Key::ListDialogTitle, "Postleitzahlenlisten von bpost laden"},
    {Key::ListFilesFilter, "Postleitzahlenlisten von bpost"},
    {Key::AllFilesFilter, "Alle Dateien"},

    {Key::HelpRows,
     "PLZ GEMEINDE Ortschaft\n"
     "\n"
     "[Einfg]=minimieren, PLZ, Tab, Ortschaft\n"
     "\n"
     "Doppelklick = idem\n"},
    {Key::NoticeRows,
     "Vexo {1} - Belgische Postleitzahlen\n"
     "Copyright (c) 2026 The Vexo developers\n"
     "\n"
     "Freie Software unter der MIT-Lizenz: Sie\n"
     "dürfen sie nutzen, kopieren, ändern und\n"
     "weitergeben, sofern der Copyright-Vermerk\n"
     "und die Lizenz (Datei LICENSE) beiliegen.\n"
     "\n"
     "OHNE JEDE GEWÄHRLEISTUNG: das Programm wird\n"
     "so geliefert, wie es ist. Die Autoren haften\n"
     "nicht für Schäden durch seine Nutzung.\n"
     "\n"
     "Einen Fehler oder ein Problem gefunden?\n"
     "Melden Sie es im Issue-Tracker des Projekts\n"
     "mit der Versionsnummer oben.\n"
     "\n"
     "Postleitzahl oder Anfang der Ortschaft\n"
     "tippen. [Esc] löscht, 2x [Esc] minimiert."},
    {Key::SampleNoticeRows,
     "ACHTUNG: dies ist nur eine BEISPIELLISTE\n"
     "mit den Großstädten und ihren Ortschaften;\n"
     "andere Postleitzahlen geben einen Piepton.\n"
     "\n"
     "Die vollständige Liste: laden Sie die\n"
     "deutsche Liste von bpost (bpost.be, Suche\n"
     "\"Postleitzahlen\"; Excel) und ziehen Sie die\n"
     "Datei auf dieses Fenster, oder Strg+O.\n"
     "\n"
     "Vexo {1} - Belgische Postleitzahlen\n"
     "Copyright (c) 2026 The Vexo developers\n"
     "Freie Software unter der MIT-Lizenz,\n"
     "OHNE JEDE GEWÄHRLEISTUNG (siehe LICENSE).\n"
     "\n"
     "Einen Fehler gefunden? Melden Sie ihn im\n"
     "Issue-Tracker des Projekts.\n"
     "\n"
     "[Esc] löscht, 2x [Esc] minimiert."},

    {Key::CannotOpenList, "Die Datendatei '{1}' kann nicht geöffnet werden: {2}"},
    {Key::NotLoaded, "Nicht geladen: {1}. Die benutzte Liste bleibt."},
    {Key::LoadingRow, "Wird geladen..."},
    {Key::LoadedRow, "Geladen: {1} PLZ, {2} Zeilen"},
    {Key::FromFilesRow, "aus {1}"},
    {Key::NoMemoryToBuild, "{1}: nicht genug Speicher, um die Liste zu erstellen"},
    {Key::DoubtfulList,
     "{1} hat nur {2} Postleitzahlen, die benutzte Liste {3}: das scheint nicht die "
     "vollständige Liste von bpost zu sein. Diese Liste trotzdem benutzen?"},
    {Key::ProgramListFigures, " ({1} Postleitzahlen)"},
    {Key::ProgramListFiguresSample, " ({1} Postleitzahlen, eine Beispielliste)"},
    {Key::RemoveOwnList,
     "Ihre eigene Liste {1} löschen und wieder die Liste des Programms benutzen{2}?"},
    {Key::ListInUseStays, "{1}. Die benutzte Liste bleibt."},
    {Key::BackToProgramList, "Wieder die Liste des Programms in Gebrauch."},

    {Key::HandOverNoAnswer,
     "Vexo läuft schon, hat aber nicht binnen einer Sekunde geantwortet; es öffnet sich "
     "kein zweites Fenster.{1} Versuchen Sie es gleich noch einmal."},
    {Key::HandOverTooManyFiles,
     "Vexo läuft schon; so viele Dateien übernimmt es nicht auf einmal.{1} Ziehen Sie sie "
     "auf das Fenster von Vexo."},
    {Key::FilesNotLoaded, " Die Dateien wurden nicht geladen."},

    {Key::NothingTyped, "Vexo hat nichts getippt: {1}."},
    {Key::TypingStoppedAfter, "Vexo hat das Tippen nach {1} abgebrochen: {2}."},
    {Key::TypedAnd, " und "},
    {Key::RowsOnClipboard,
     " Die gewählten Zeilen sind in der Zwischenablage: fügen Sie sie mit Strg+V ein."},
    {Key::RowOnClipboard,
     " Die gewählte Zeile ist in der Zwischenablage: fügen Sie sie mit Strg+V ein."},
    {Key::WholeRowOnClipboard,
     " Die ganze Zeile ist in der Zwischenablage: fügen Sie sie mit Strg+V ein."},
    {Key::ClipboardHeldByAnother,
     " Aber ein anderes Programm belegte die Zwischenablage; der Text ist: {1}"},

    {Key::NoOtherWindow, "vor Vexo war kein anderes Fenster aktiv"},
    {Key::TargetRunsElevated,
     "das vorige Fenster läuft mit höheren Rechten (als Administrator), und Windows lässt "
     "Vexo dort nicht tippen"},
    {Key::FocusNotBack, "das vorige Fenster bekam den Fokus nicht binnen {1} ms zurück"},
    {Key::KeyStillHeld, "eine Taste blieb gedrückt"},
    {Key::FocusLost, "das Fenster verlor den Fokus"},
    {Key::CannotType, "Vexo konnte nicht tippen"},
    {Key::KeyPressedWhileTyping, "eine Taste wurde gedrückt, während Vexo tippte"},
    {Key::CannotActivateTarget, "Vexo konnte das vorige Fenster nicht wieder aktivieren"},
    {Key::CannotTypeOnThisDesktop,
     "auf diesem Desktop kann Vexo nicht selbst in ein anderes Programm tippen"},
    {Key::WindowsRefusedKeys, "Windows ließ nicht alle Tasten durch"},
    {Key::XdoCannotOpenDisplay, "libxdo konnte den X-Bildschirm nicht öffnen"},
    {Key::XdoCannotSendKeys, "libxdo konnte nicht alle Tasten senden"},
    {Key::NoKeymap, "keine Tastaturbelegung: {1}"},
    {Key::CompositorGone, "die Verbindung mit dem Compositor brach ab"},
    {Key::LayoutChanged, "die Tastaturbelegung änderte sich"},
    {Key::DesktopRefusedKey, "der Desktop nahm eine Taste nicht an"},
    {Key::TypingPermissionRefused, "die Erlaubnis zum Tippen wurde verweigert"},
    {Key::PortalNoAnswer, "das RemoteDesktop-Portal des Desktops antwortete nicht"},
    {Key::PortalSessionClosed, "der Desktop beendete die Sitzung zum Tippen"},
    {Key::PortalGone, "das RemoteDesktop-Portal des Desktops verschwand"},
    {Key::PortalNoKeyboard, "der Desktop gab Vexo keine Tastatur"},
};

}  // namespace

// Returns a view of the table without copying it. Letters such as ä, ö, ü and ß take two bytes
// each in UTF-8, so a text's size() counts bytes rather than letters. FormatText's reserve of that
// size is therefore only a first guess for the output. Format(Key::FocusNotBack, {"500"}) gives
// "das vorige Fenster bekam den Fokus nicht binnen 500 ms zurück".
std::span<const Entry> GermanEntries() {
  return kEntries;
}

}  // namespace vexo::text
