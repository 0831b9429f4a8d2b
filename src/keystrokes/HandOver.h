#pragma once

#include <string>

namespace vexo {

// What a row that is not typed whole becomes: the clipboard's text, and one
// line that tells the user why and how to paste it.
class HandOver {
 public:
  virtual ~HandOver() = default;
  virtual void SetClipboard(const std::string& utf8) = 0;
  virtual void ShowNotice(const std::string& utf8Line) = 0;
};

}  // namespace vexo
