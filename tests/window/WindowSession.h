#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FakeWindowOps.h"
#include "support/ListFileBuilder.h"
#include "support/TempDir.h"
#include "window/Form1.h"

namespace vexo::test {

// A small data file that every window test can use:
//  - postcodes 1000 and 1020 in section B, 2000 and 2018 in section A, 1300
//    missing (key 32), 9000 in section G;
//  - section A: seven names, one with an accent; E: Érezée and Esneux;
//  - section G: `kGentRows` records "9000 Gent NN", more than one batch holds.
inline constexpr int kGentRows = 30;

inline ListFileBuilder Form1TestList() {
  std::vector<std::string> gent;
  for (int i = 1; i <= kGentRows; ++i)
    gent.push_back("9000 Gent " + std::string(i < 10 ? "0" : "") + std::to_string(i));
  ListFileBuilder list;
  list.Key(1000, 'B').Key(1020, 'B').Key(2000, 'A').Key(2018, 'A').Key(9000, 'G');
  list.Section('A', {"1790 Affligem", "2000 Antwerpen", "2018 Antwerpen", "4540 Amay",
                     "6680 Amberloup", "5300 Andenne", "5537 Anhée"})
      .Section('B', {"1000 Brussel", "1000 Bruxelles", "1020 Laken"})
      .Section('E', {"6997 Érezée", "4130 Esneux"})
      .Section('G', gent);
  return list;
}

// One run of the program on a fake window system, from start-up on.
struct WindowSession {
  explicit WindowSession(const std::string& fileBytes, std::string name = "Vexo.lst")
      : path(dir.Write(name, fileBytes)), form(ops, path, NumberFormat{}) {}

  // Start-up as the toolkit runs it: initialise, then show the window.
  bool Start() {
    if (!form.Form_Initialize()) return false;
    ops.Show();
    return true;
  }

  TempDir dir;
  std::string path;
  FakeWindowOps ops;
  Form1 form;
};

// A started session on the sample list.
inline std::unique_ptr<WindowSession> StartedSession(const ListFileBuilder& list = Form1TestList()) {
  auto session = std::make_unique<WindowSession>(list.Bytes());
  session->Start();
  return session;
}

inline std::vector<std::u32string> Rows(std::initializer_list<std::u32string> rows) {
  return rows;
}

}  // namespace vexo::test
