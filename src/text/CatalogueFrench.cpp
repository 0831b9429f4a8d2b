// French, as Belgians write it: "code postal", "localité".
#include "text/Catalogue.h"

namespace vexo::text {
namespace {

// French punctuation puts a space before ':', ';', '?' and inside « », so placeholders that follow
// a colon keep that space, as in "ne peut pas être ouvert : {2}". Accented letters and the « »
// marks are multibyte UTF-8. FormatText goes byte by byte, but it only acts on the ASCII '{', '1'
// to '9' and '}', and these never occur inside such a sequence, so those letters pass through
// unchanged. CatalogueOf copies the Dutch catalogue first and then lays these entries over it, so
// a key missing from this table shows its Dutch text rather than nothing.
constexpr Entry kEntries[] = {
    {Key::Caption, "Codes postaux belges"},
    {Key::Prompt, "Tapez localité ou code postal"},
    {Key::Text1AccessibleName, "Code postal ou localité"},
    {Key::Text1AccessibleDescription,
     "Tapez un code postal de quatre chiffres ou le début d'une localité ; "
     "la liste en dessous montre ce qui correspond."},
    {Key::List1AccessibleName, "Localités trouvées"},
    {Key::List1AccessibleDescription,
     "Les flèches haut et bas choisissent une ligne. Insert ou un double-clic tape le "
     "code postal, une tabulation et la localité dans le programme utilisé avant."},
    {Key::LoadListMenuItem, "&Charger une liste de codes postaux..."},
    {Key::ProgramListMenuItem, "Revenir à la &liste du programme"},
    {Key::LoadListShortcutLabel, "Ctrl+O"},
    {Key::ListDialogTitle, "Charger les listes de codes postaux de bpost"},
    {Key::ListFilesFilter, "Listes de codes postaux de bpost"},
    {Key::AllFilesFilter, "Tous les fichiers"},

    {Key::HelpRows,
     "CP LOCALITÉ Sous-commune\n"
     "\n"
     "[Insert]=réduire, coller CP, tab, coller localité\n"
     "\n"
     "Double-clic = idem\n"},
    {Key::NoticeRows,
     "Vexo {1} - Codes postaux belges\n"
     "Copyright (c) 2026 The Vexo developers\n"
     "\n"
     "Logiciel libre sous licence MIT : vous\n"
     "pouvez l'utiliser, le copier, le modifier\n"
     "et le distribuer, avec la mention de\n"
     "copyright et la licence (fichier LICENSE).\n"
     "\n"
     "SANS AUCUNE GARANTIE : le programme est\n"
     "fourni tel quel. Les auteurs ne sont pas\n"
     "responsables des dommages dus à son usage.\n"
     "\n"
     "Une erreur ou un problème ? Signalez-le\n"
     "dans le suivi des tickets du projet, avec\n"
     "le numéro de version ci-dessus.\n"
     "\n"
     "Tapez un code postal ou le début d'une\n"
     "localité. [Esc] efface, 2x [Esc] réduit."},
    {Key::SampleNoticeRows,
     "ATTENTION : ce n'est qu'une LISTE D'EXEMPLE\n"
     "avec les grandes villes et sous-communes ;\n"
     "les autres codes postaux donnent un bip.\n"
     "\n"
     "La liste complète : téléchargez celle de\n"
     "bpost en français (bpost.be, cherchez\n"
     "« codes postaux » ; Excel) et glissez le\n"
     "fichier sur cette fenêtre, ou Ctrl+O.\n"
     "\n"
     "Vexo {1} - Codes postaux belges\n"
     "Copyright (c) 2026 The Vexo developers\n"
     "Logiciel libre sous licence MIT,\n"
     "SANS AUCUNE GARANTIE (voir LICENSE).\n"
     "\n"
     "Une erreur ? Signalez-la dans le suivi\n"
     "des tickets du projet.\n"
     "\n"
     "[Esc] efface, 2x [Esc] réduit."},

    {Key::CannotOpenList, "Le fichier de données '{1}' ne peut pas être ouvert : {2}"},
    {Key::NotLoaded, "Pas chargé : {1}. La liste utilisée reste."},
    {Key::LoadingRow, "Chargement en cours..."},
    {Key::LoadedRow, "Chargé : {1} codes, {2} lignes"},
    {Key::FromFilesRow, "de {1}"},
    {Key::NoMemoryToBuild, "{1} : pas assez de mémoire pour construire la liste"},
    {Key::DoubtfulList,
     "{1} n'a que {2} codes postaux, la liste utilisée {3} : ce n'est sans doute pas la "
     "liste complète de bpost. Utiliser cette liste quand même ?"},
    {Key::ProgramListFigures, " ({1} codes postaux)"},
    {Key::ProgramListFiguresSample, " ({1} codes postaux, une liste d'exemple)"},
    {Key::RemoveOwnList,
     "Supprimer votre propre liste {1} et reprendre la liste du programme{2} ?"},
    {Key::ListInUseStays, "{1}. La liste utilisée reste."},
    {Key::BackToProgramList, "De nouveau la liste du programme."},

    {Key::HandOverNoAnswer,
     "Vexo tourne déjà, mais n'a pas répondu dans la seconde ; aucune deuxième fenêtre "
     "ne s'ouvre.{1} Réessayez dans un instant."},
    {Key::HandOverTooManyFiles,
     "Vexo tourne déjà ; il ne reprend pas autant de fichiers en une fois.{1} Glissez-les "
     "sur la fenêtre de Vexo."},
    {Key::FilesNotLoaded, " Les fichiers ne sont pas chargés."},

    {Key::NothingTyped, "Vexo n'a rien tapé : {1}."},
    {Key::TypingStoppedAfter, "Vexo a arrêté de taper après {1} : {2}."},
    {Key::TypedAnd, " et "},
    {Key::RowsOnClipboard,
     " Les lignes choisies sont dans le presse-papiers : collez-les avec Ctrl+V."},
    {Key::RowOnClipboard, " La ligne choisie est dans le presse-papiers : collez-la avec Ctrl+V."},
    {Key::WholeRowOnClipboard,
     " Toute la ligne est dans le presse-papiers : collez-la avec Ctrl+V."},
    {Key::ClipboardHeldByAnother,
     " Mais un autre programme occupait le presse-papiers ; le texte est : {1}"},

    {Key::NoOtherWindow, "aucune autre fenêtre n'était active avant Vexo"},
    {Key::TargetRunsElevated,
     "la fenêtre précédente tourne avec des droits plus élevés (en administrateur) et "
     "Windows ne laisse pas Vexo y taper"},
    {Key::FocusNotBack, "la fenêtre précédente n'a pas repris le focus en {1} ms"},
    {Key::KeyStillHeld, "une touche restait enfoncée"},
    {Key::FocusLost, "la fenêtre a perdu le focus"},
    {Key::CannotType, "Vexo n'a pas pu taper"},
    {Key::KeyPressedWhileTyping, "une touche a été enfoncée pendant que Vexo tapait"},
    {Key::CannotActivateTarget, "Vexo n'a pas pu réactiver la fenêtre précédente"},
    {Key::CannotTypeOnThisDesktop,
     "sur ce bureau, Vexo ne peut pas taper lui-même dans un autre programme"},
    {Key::WindowsRefusedKeys, "Windows n'a pas laissé passer toutes les touches"},
    {Key::XdoCannotOpenDisplay, "libxdo n'a pas pu ouvrir l'écran X"},
    {Key::XdoCannotSendKeys, "libxdo n'a pas pu envoyer toutes les touches"},
    {Key::NoKeymap, "pas de disposition de clavier : {1}"},
    {Key::CompositorGone, "la connexion avec le compositeur a été perdue"},
    {Key::LayoutChanged, "la disposition du clavier a changé"},
    {Key::DesktopRefusedKey, "le bureau n'a pas accepté une touche"},
    {Key::TypingPermissionRefused, "l'autorisation de taper a été refusée"},
    {Key::PortalNoAnswer, "le portail RemoteDesktop du bureau n'a pas répondu"},
    {Key::PortalSessionClosed, "le bureau a mis fin à la session pour taper"},
    {Key::PortalGone, "le portail RemoteDesktop du bureau a disparu"},
    {Key::PortalNoKeyboard, "le bureau n'a pas donné de clavier à Vexo"},
};

}  // namespace

// Returns a view of the table without copying it. A worked example: Format(Key::LoadedRow,
// {"1150", "2800"}) gives "Chargé : 1150 codes, 2800 lignes". The reason texts from NoOtherWindow
// onward end without a full stop because they fill the "{1}" of NothingTyped, which adds it. So
// Format(Key::NothingTyped, {Text(Key::FocusLost)}) gives "Vexo n'a rien tapé : la fenêtre a perdu
// le focus.".
std::span<const Entry> FrenchEntries() {
  return kEntries;
}

}  // namespace vexo::text
