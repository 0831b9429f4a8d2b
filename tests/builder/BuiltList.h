#pragma once

#include <string>
#include <vector>

#include "data/ListFileReader.h"
#include "data/Utf8.h"
#include "search/Lookup.h"
#include "search/VectorResultList.h"
#include "support/TempDir.h"

namespace vexo::test {

// A built list file on disk, searched through the engine as the window does.
class BuiltList {
 public:
  explicit BuiltList(const std::string& bytes) { reader_.Open(dir_.Write("Vexo.lst", bytes)); }

  // The rows of one search (UTF-8), every match in one batch; empty when the
  // entry is rejected.
  std::vector<std::string> Search(const std::string& utf8Entry) {
    SearchState state;
    state.RowCapacity = 30000;
    VectorResultList list;
    const auto outcome = LookUpEntry(FromUtf8(utf8Entry).value(), state, reader_, list, {});
    std::vector<std::string> rows;
    if (outcome.result != LookupResult::Listed) return rows;
    for (const auto& row : list.Rows()) rows.push_back(ToUtf8(row));
    return rows;
  }

  const ListFileReader& Reader() const { return reader_; }

 private:
  TempDir dir_;
  ListFileReader reader_;
};

}  // namespace vexo::test
