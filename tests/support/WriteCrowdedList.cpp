// Writes the crowded list file (CrowdedList.h) for scripts/measure-check.sh.
//   write-crowded-list [--staggered | --overlapping] FILE [BYTES]
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "support/CrowdedList.h"

int main(int argc, char** argv) {
  using vexo::test::CrowdedStarts;
  int arg = 1;
  CrowdedStarts starts = CrowdedStarts::Shared;
  if (arg < argc && std::string_view(argv[arg]) == "--staggered") {
    starts = CrowdedStarts::Staggered;
    ++arg;
  } else if (arg < argc && std::string_view(argv[arg]) == "--overlapping") {
    starts = CrowdedStarts::Overlapping;
    ++arg;
  }
  if (argc - arg < 1 || argc - arg > 2) {
    std::cerr << "usage: write-crowded-list [--staggered | --overlapping] FILE [BYTES]\n";
    return 2;
  }
  const std::string path = argv[arg];
  const size_t bytes = argc - arg == 2 ? std::stoul(argv[arg + 1]) : vexo::test::kCrowdedListBytes;
  const std::string file = vexo::test::CrowdedListFile(bytes, starts);
  std::ofstream out(path, std::ios::binary);
  out.write(file.data(), static_cast<std::streamsize>(file.size()));
  if (!out.flush()) {
    std::cerr << "write-crowded-list: cannot write " << path << '\n';
    return 1;
  }
  return 0;
}
