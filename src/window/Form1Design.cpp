#include "window/Form1Design.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#ifndef VEXO_VERSION
#error "VEXO_VERSION must name the program's version"
#endif

namespace vexo::design {
namespace {

std::u32string AsciiText(const char* text) {
  std::u32string out;
  for (; *text != '\0'; ++text) out.push_back(static_cast<unsigned char>(*text));
  return out;
}

using Rows = std::array<std::u32string, kInitialRowCount>;

Rows MakeInitialRows() {
  return {
      // Help.
      U"Postnr GEMEENTE Deelgemeente",
      U"",
      U"[Insert]=minimize, paste postnummer, tab, paste gemeente",
      U"",
      U"Dbl click = idem",
      U"",
      // Notice: what this is, the terms of use, where to report problems.
      U"Vexo " + AsciiText(VEXO_VERSION) + U" - Belgische postnummers",
      U"Copyright (c) 2026 The Vexo developers",
      U"",
      U"Vrije software onder de MIT-licentie: u mag",
      U"het gebruiken, kopiëren, wijzigen en",
      U"verspreiden, mits de copyrightvermelding en",
      U"de licentietekst (bestand LICENSE) meegaan.",
      U"",
      U"ZONDER ENIGE GARANTIE: het programma wordt",
      U"geleverd zoals het is. De auteurs zijn niet",
      U"aansprakelijk voor schade door het gebruik.",
      U"",
      U"Een fout of probleem gevonden? Meld het in",
      U"de issuetracker van het project, met het",
      U"versienummer hierboven.",
      U"",
      U"Typ een postnummer of het begin van een",
      U"gemeente. [Esc] wist, 2x [Esc] minimaliseert.",
  };
}

// The same help rows; the notice opens with the warning that the list is a
// sample (the first notice row still shows in the window's first size) and how
// to load the complete one, then the shortened terms.
Rows MakeSampleRows() {
  Rows rows = MakeInitialRows();
  const std::u32string notice[kInitialRowCount - kHelpRowCount] = {
      U"LET OP: dit is maar een VOORBEELDLIJST",
      U"met de grote steden en hun deelgemeenten;",
      U"andere postnummers geven een piep.",
      U"",
      U"De volledige lijst: download de lijst van",
      U"bpost (bpost.be, zoek \"postcodes\"; Excel)",
      U"en sleep het bestand op dit venster, of",
      U"druk Ctrl+O om het te kiezen.",
      U"",
      U"Vexo " + AsciiText(VEXO_VERSION) + U" - Belgische postnummers",
      U"Copyright (c) 2026 The Vexo developers",
      U"Vrije software onder de MIT-licentie,",
      U"ZONDER ENIGE GARANTIE (zie LICENSE).",
      U"",
      U"Een fout gevonden? Meld het in de",
      U"issuetracker van het project.",
      U"",
      U"[Esc] wist, 2x [Esc] minimaliseert.",
  };
  std::copy(std::begin(notice), std::end(notice), rows.begin() + kHelpRowCount);
  return rows;
}

}  // namespace

std::u32string FilterLabel(const FileFilter& filter) {
  return std::u32string(filter.name) + U" (" + filter.patterns + U")";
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

const std::array<std::u32string, kInitialRowCount>& InitialRows(DataList list) {
  static const Rows complete = MakeInitialRows();
  static const Rows sample = MakeSampleRows();
  return list == DataList::Sample ? sample : complete;
}

}  // namespace vexo::design
