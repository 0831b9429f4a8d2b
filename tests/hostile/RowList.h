#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/VexoError.h"
#include "search/ResultList.h"

namespace vexo::test {

// The result list as a plain vector, so tests can look at every row.
class RowList : public ResultList {
 public:
  void Clear() override { rows.clear(); }
  void Append(const std::u32string& row) override { rows.push_back(row); }
  int16_t Count() const override { return static_cast<int16_t>(rows.size()); }
  void Select(int16_t index) override {
    if (index < 0 || index >= Count()) throw VexoError("no such row");
    selected = index;
  }

  std::vector<std::u32string> rows;
  int16_t selected = -1;
};

}  // namespace vexo::test
