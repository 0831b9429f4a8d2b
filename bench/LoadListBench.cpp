// The cost of loading bpost's lists from the window, as the window takes them:
// read and build the files, judge the new list against the one in use and
// write it over that one (away from the window's thread), then open it. Both of bpost's editions
// together hold about 6,000 rows; the shared data folder has the French one
// as a workbook and as CSV, which together are read as two editions would be.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "builder/ListFileBuild.h"
#include "data/ListFileReader.h"
#include "window/UserList.h"

namespace vexo::bench {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Editions() {
  const char* shared = std::getenv("VEXO_SHARED_DATA");
  const fs::path folder = shared != nullptr ? shared : VEXO_DEFAULT_SHARED_DATA;
  std::vector<std::string> files;
  for (const char* name : {"zipcodes_num_fr.xls", "zipcodes_num_fr.csv"})
    if (fs::is_regular_file(folder / name)) files.push_back((folder / name).string());
  return files;
}

void LoadLists(benchmark::State& state, const std::vector<std::string>& files) {
  char folder[] = "/tmp/vexo-load-bench-XXXXXX";
  if (::mkdtemp(folder) == nullptr) throw std::runtime_error("cannot make a folder");
  const std::string list = fs::path(folder) / "Vexo.lst";
  WriteUserList(list, builder::BuildListFile({{"in.csv", "1000,BRUXELLES\n"}}).bytes);
  for (auto _ : state) {
    // What runs away from the window's thread, then what the window does.
    const LoadOutcome outcome = LoadUserList(files, list, list, {});
    if (outcome.kind != LoadOutcome::Kind::Written) throw std::runtime_error(outcome.text);
    ListFileReader reader;
    reader.Open(list);
    benchmark::DoNotOptimize(LoadedRows(outcome.built, 38));
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace vexo::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::vector<std::string> files = vexo::bench::Editions();
  if (files.empty()) {
    std::fprintf(stderr, "vexo-load-bench: no bpost list in $VEXO_SHARED_DATA\n");
    return 1;
  }
  benchmark::RegisterBenchmark("LoadLists/bpost-editions", vexo::bench::LoadLists, files)
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
