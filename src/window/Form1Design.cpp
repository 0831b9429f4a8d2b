#include "window/Form1Design.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

#include "data/Utf8.h"
#include "text/Catalogue.h"

#ifndef VEXO_VERSION
#error "VEXO_VERSION must name the program's version"
#endif

namespace vexo::design {
namespace {

std::u32string TextOf(text::Key key) {
  return FromUtf8Lenient(text::Text(key));
}

using Rows = std::array<std::u32string, kInitialRowCount>;

// Puts the rows of `text` (separated by "\n") into `rows` from `first` on; a
// catalogue's test sees that each text has as many rows as its place.
void PutRows(Rows& rows, size_t first, const std::string& text) {
  size_t start = 0;
  for (size_t row = first; row < rows.size() && start <= text.size(); ++row) {
    const size_t end = std::min(text.find('\n', start), text.size());
    rows[row] = FromUtf8Lenient(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
}

// The help rows, then the notice: what this is, the terms of use, where to
// report problems. On the sample, the notice opens with the warning that the
// list is a sample (the first notice row still shows in the window's first
// size) and how to load the complete one, then the shortened terms.
Rows MakeInitialRows(DataList list) {
  Rows rows;
  PutRows(rows, 0, std::string(text::Text(text::Key::HelpRows)));
  const text::Key notice =
      list == DataList::Sample ? text::Key::SampleNoticeRows : text::Key::NoticeRows;
  PutRows(rows, kHelpRowCount, text::Format(notice, {VEXO_VERSION}));
  return rows;
}

}  // namespace

std::u32string FilterLabel(const FileFilter& filter) {
  return filter.name + U" (" + filter.patterns + U")";
}

int PixelsForTwips(double twips, double twipsPerPixel) {
  const double pixels = twips / twipsPerPixel;
  if (std::isnan(pixels)) return 0;
  constexpr double kLimit = 1 << 24;  // keeps lround defined
  return static_cast<int>(std::lround(std::clamp(pixels, -kLimit, kLimit)));
}

// A hair of tolerance, so that a limit that is a whole number of pixels at
// this resolution (4815 twips at 15 a pixel) is not lost to rounding.
int MaxOuterWidthPixels(double twipsPerPixel) {
  return static_cast<int>(std::floor(kMaxOuterWidth / twipsPerPixel + 1e-9));
}

int MinOuterHeightPixels(double twipsPerPixel) {
  return static_cast<int>(std::ceil(kMinOuterHeight / twipsPerPixel - 1e-9));
}

std::array<std::u32string, kInitialRowCount> InitialRows(DataList list) {
  return MakeInitialRows(list);
}

std::u32string Caption() {
  return TextOf(text::Key::Caption);
}
std::u32string Prompt() {
  return TextOf(text::Key::Prompt);
}
std::u32string Text1AccessibleName() {
  return TextOf(text::Key::Text1AccessibleName);
}
std::u32string Text1AccessibleDescription() {
  return TextOf(text::Key::Text1AccessibleDescription);
}
std::u32string List1AccessibleName() {
  return TextOf(text::Key::List1AccessibleName);
}
std::u32string List1AccessibleDescription() {
  return TextOf(text::Key::List1AccessibleDescription);
}
std::u32string LoadListMenuItem() {
  return TextOf(text::Key::LoadListMenuItem);
}
std::u32string ProgramListMenuItem() {
  return TextOf(text::Key::ProgramListMenuItem);
}
std::u32string LoadListShortcutLabel() {
  return TextOf(text::Key::LoadListShortcutLabel);
}
std::u32string ListDialogTitle() {
  return TextOf(text::Key::ListDialogTitle);
}
std::vector<FileFilter> ListFileFilters() {
  return {{TextOf(text::Key::ListFilesFilter), U"*.xls *.xlsx *.csv"},
          {TextOf(text::Key::AllFilesFilter), U"*"}};
}

}  // namespace vexo::design
