#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "text/Language.h"

// Every text Vexo shows the user, once per language: a key names it, and each
// language's table (CatalogueDutch.cpp, CatalogueFrench.cpp,
// CatalogueGerman.cpp) gives it. Texts are UTF-8; "{1}", "{2}"... stand for
// the values Format puts in; a text of several rows has them separated by
// "\n".
namespace vexo::text {

enum class Key {
  // The window.
  Caption,
  Prompt,  // the entry's text and tooltip
  Text1AccessibleName,
  Text1AccessibleDescription,
  List1AccessibleName,
  List1AccessibleDescription,
  LoadListMenuItem,       // '&' before the entry's key
  ProgramListMenuItem,    // the same
  LoadListShortcutLabel,  // Ctrl+O as the keyboard's keys are labelled
  ListDialogTitle,
  ListFilesFilter,
  AllFilesFilter,
  // The rows the list shows before the first search: the help rows, then the
  // notice ({1}: the version), or the notice on the sample list.
  HelpRows,
  NoticeRows,
  SampleNoticeRows,
  // Loading a list and going back to the program's.
  CannotOpenList,  // {1} the file, {2} why
  NotLoaded,       // {1} why
  LoadingRow,
  LoadedRow,           // {1} postcodes, {2} records
  FromFilesRow,        // {1} the files' names
  NoMemoryToBuild,     // {1} the files' names
  DoubtfulList,        // {1} the files' names, {2} their postcodes, {3} those of the list in use
  ProgramListFigures,  // {1} postcodes
  ProgramListFiguresSample,  // {1} postcodes
  RemoveOwnList,             // {1} the user's list, {2} the figures above or nothing
  ListInUseStays,            // {1} why
  BackToProgramList,
  // A later start that could not hand over to the running window.
  HandOverNoAnswer,      // {1} FilesNotLoaded or nothing
  HandOverTooManyFiles,  // the same
  FilesNotLoaded,
  // The notice when a row was not typed: what was typed, why, and the clipboard.
  NothingTyped,        // {1} why
  TypingStoppedAfter,  // {1} what was typed, {2} why
  TypedAnd,            // between the last two pieces typed: "9000", Tab and "Gen"
  RowsOnClipboard,
  RowOnClipboard,
  WholeRowOnClipboard,
  ClipboardHeldByAnother,  // {1} the text
  // Why a row was not typed.
  NoOtherWindow,
  TargetRunsElevated,
  FocusNotBack,  // {1} milliseconds
  KeyStillHeld,
  FocusLost,
  CannotType,
  KeyPressedWhileTyping,
  CannotActivateTarget,
  CannotTypeOnThisDesktop,
  WindowsRefusedKeys,
  XdoCannotOpenDisplay,
  XdoCannotSendKeys,
  NoKeymap,  // {1} the system's reason
  CompositorGone,
  LayoutChanged,
  DesktopRefusedKey,
  TypingPermissionRefused,
  PortalNoAnswer,
  PortalSessionClosed,
  PortalGone,
  PortalNoKeyboard,
  Count
};

inline constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);

// One language's texts, in the order of the keys.
using Catalogue = std::array<std::string_view, kKeyCount>;

// A language's table, as its file lists it: each key once, with its text.
struct Entry {
  Key key;
  std::string_view text;
};

// A language's table as written, for the test that every key is there once.
std::span<const Entry> EntriesOf(Language language);

// A language's texts by key; a key its table lacks has the Dutch text.
const Catalogue& CatalogueOf(Language language);

// The language the texts are in, for the whole process: chosen once at start,
// before any window or thread. Dutch until then.
void UseLanguage(Language language);
Language LanguageInUse();

// A text in the language in use.
std::string Text(Key key);
// The same with its "{1}", "{2}"... replaced by `values`, in order.
std::string Format(Key key, std::initializer_list<std::string_view> values);
std::string FormatText(std::string_view text, std::initializer_list<std::string_view> values);

// The language in use for as long as it lives, then the one before: tests.
class ScopedLanguage {
 public:
  explicit ScopedLanguage(Language language) : before_(LanguageInUse()) { UseLanguage(language); }
  ~ScopedLanguage() { UseLanguage(before_); }
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;

 private:
  Language before_;
};

}  // namespace vexo::text
