#pragma once

#include <string>

#include "data/ListFileReader.h"
#include "support/ListFileBuilder.h"
#include "support/TempDir.h"

namespace vexo::test {

// Postcode section key used by the sample files.
inline constexpr uint8_t kPostcodeKey = 91;

// A few real-looking sections: postcodes 1000 and 1020 in one section, names
// under A, B and E, and empty sections everywhere else.
inline ListFileBuilder SearchTestList() {
  ListFileBuilder builder;
  builder.Key(1000, kPostcodeKey).Key(1020, kPostcodeKey).Key(9999, 92);
  builder.Section(kPostcodeKey, {"1000 BRUSSEL", "1020 LAKEN", "1000 BRUXELLES"});
  builder.Section(92, {"9999 NERGENS"});
  builder.Section('A', {"2000 ANTWERPEN", "9300 AALST", "5590 ACHÊNE", "4430 ANS"});
  builder.Section('B', {"1000 BRUSSEL", "8000 BRUGGE", "3060 BERTEM", "1000 BRUXELLES",
                        "8310 BRUGGE Sint-Kruis", "2880 BORNEM"});
  builder.Section('E', {"7190 ÉCAUSSINNES", "9700 EINE"});
  return builder;
}

// A file written into a temporary folder and opened.
struct OpenList {
  explicit OpenList(const ListFileBuilder& builder) : path(dir.Write("Vexo.lst", builder.Bytes())) {
    reader.Open(path);
  }
  TempDir dir;
  std::string path;
  ListFileReader reader;
};

}  // namespace vexo::test
