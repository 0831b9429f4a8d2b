#include "window/Form1Design.h"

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

std::array<std::u32string, kInitialRowCount> MakeInitialRows() {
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

}  // namespace

const std::array<std::u32string, kInitialRowCount>& InitialRows() {
  static const auto rows = MakeInitialRows();
  return rows;
}

}  // namespace vexo::design
