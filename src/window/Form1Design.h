#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

// How the window looks when it is created: everything the toolkit backend needs
// to build it, in twips from the client area's top-left corner; and the
// notice that says why a row went to the clipboard.
namespace vexo::design {

struct TwipRect {
  double left, top, width, height;
};

// The window's caption.
std::u32string Caption();
// The caption of the program's message boxes, and the notice's title.
inline constexpr char32_t kProgramName[] = U"Vexo";
inline constexpr double kClientWidth = 4695;
inline constexpr double kClientHeight = 2745;
inline constexpr TwipRect kText1 = {120, 153, 4455, 285};
inline constexpr TwipRect kList1 = {120, 600, 4455, 2010};
// The window's texts below, in the user's language (text/Catalogue.h).
std::u32string Prompt();  // the entry's text and tooltip

// What a screen reader says of the two controls.
std::u32string Text1AccessibleName();
std::u32string Text1AccessibleDescription();
std::u32string List1AccessibleName();
std::u32string List1AccessibleDescription();

// The list's menu entries (the context menus; on Windows also the system
// menu). The letter after '&' is the entry's key, as Qt and Win32 both read it.
std::u32string LoadListMenuItem();
std::u32string ProgramListMenuItem();
// The load entry's key, as Qt reads it (it shows it in the user's language);
// the key itself is keys::kCtrlO. As a Win32 menu shows it beside the entry:
// "Ctrl+O", or "Strg+O" on a German keyboard.
inline constexpr char32_t kLoadListShortcut[] = U"Ctrl+O";
std::u32string LoadListShortcutLabel();

// The file dialog that loads bpost's lists: its title, and its filters, each
// a name and its patterns (separated by spaces), first the one it opens with.
std::u32string ListDialogTitle();
struct FileFilter {
  std::u32string name;
  std::u32string patterns;
};
std::vector<FileFilter> ListFileFilters();
// A filter as the dialog shows it: "Postcodelijsten van bpost (*.xls *.xlsx *.csv)".
std::u32string FilterLabel(const FileFilter& filter);

// Twips are 1/1440 inch; a pixel is 1/dpi inch (96 where the system tells none).
inline constexpr double kTwipsPerInch = 1440;
constexpr double TwipsPerPixel(double dotsPerInch) {
  return kTwipsPerInch / (dotsPerInch > 0 ? dotsPerInch : 96.0);
}
// The nearest whole number of pixels, kept far beyond any screen's size.
int PixelsForTwips(double twips, double twipsPerPixel);

inline constexpr double kMaxOuterWidth = 4815;
inline constexpr double kMinOuterHeight = 2000;
// The same limits in whole pixels that keep within them, for the frame the
// user drags: the widest outer width, the lowest outer height.
int MaxOuterWidthPixels(double twipsPerPixel);
int MinOuterHeightPixels(double twipsPerPixel);
inline constexpr double kListHeightMargin = 1110;  // outer height less list height
inline constexpr double kTwipsPerRow = 105;        // fixed divisor of RowCapacity

inline constexpr int kInitialRowCount = 24;
// The widest row of the notice, in characters: what the list shows of a row
// at the window's first width.
inline constexpr size_t kNoticeRowWidth = 45;
// What a row that reports an act may hold, so that it shows whole beside the
// list's scroll bar.
inline constexpr size_t kStatusRowWidth = 38;
inline constexpr int kHelpRowCount = 6;  // the notice follows them

// How long the notice (the one line when Vexo could not type a row) stays on
// the screen, unless clicked away.
inline constexpr std::chrono::milliseconds kNoticeDuration{6000};

// Which data file the window reads: the notice says when it is only the sample
// that ships with the program, and how to install the complete list.
enum class DataList { Complete, Sample };

// The rows the list shows before the first search: help rows, then a notice.
std::array<std::u32string, kInitialRowCount> InitialRows(DataList list = DataList::Complete);

}  // namespace vexo::design
