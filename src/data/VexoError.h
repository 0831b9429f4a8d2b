#pragma once

#include <stdexcept>
#include <string>

namespace vexo {

// The one failure type of the engine: a failed read, a conversion out of range,
// an invalid pattern, an invalid list index. Callers turn it into a rejection.
class VexoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vexo
