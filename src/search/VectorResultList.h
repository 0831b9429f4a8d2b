#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/ResultList.h"

namespace vexo {

// The result list outside the window: rows in a vector, the selection an index.
class VectorResultList : public ResultList {
 public:
  void Clear() override;
  void Append(const std::u32string& row) override;
  // Saturates at 32767; Rows() holds them all.
  int16_t Count() const override;
  void Select(int16_t index) override;

  const std::vector<std::u32string>& Rows() const { return rows_; }
  int16_t Selected() const { return selected_; }

 private:
  std::vector<std::u32string> rows_;
  int16_t selected_ = -1;
};

}  // namespace vexo
