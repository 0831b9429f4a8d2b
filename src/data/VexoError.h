#pragma once

#include <stdexcept>
#include <string>

namespace vexo {

// Why an operation failed. Callers that explain a failure (vexo-query's
// reasons, the window's messages) read it here instead of redoing the work.
enum class ErrorCause {
  OpenFailed,        // the data file cannot be opened
  ReadFailed,        // the system refused a read, or nothing is open
  PositionOutside,   // a read below position 1 or past the 32-bit positions
  NumberOutOfRange,  // a numeric entry whose key position leaves 32 bits
  TooLong,           // a name query longer than a 16-bit length
  InvalidPattern,    // "[" without "]", or a range that ends before it starts
  NothingMatched,    // a search found no row to select
  InvalidIndex,      // a list index outside the list
  ListFull,          // the list holds as many rows as it can count
};

// The one failure type of the engine and its platform layer. Callers turn it
// into a rejection; `what()` says what happened in words for a message.
class VexoError : public std::runtime_error {
 public:
  VexoError(ErrorCause cause, const std::string& what) : std::runtime_error(what), cause_(cause) {}
  ErrorCause Cause() const { return cause_; }

 private:
  ErrorCause cause_;
};

}  // namespace vexo
