#pragma once

#include <memory>
#include <vector>

namespace vexo {

// The first backend, in the order given (the most direct way first), that can
// type on this desktop; the fallback (the clipboard) when none can. Empty
// places stand for backends whose session could not be opened.
template <class Backend, class Fallback>
std::unique_ptr<Backend> FirstThatCanType(std::vector<std::unique_ptr<Backend>> candidates,
                                          std::unique_ptr<Fallback> fallback) {
  for (auto& candidate : candidates) {
    if (candidate != nullptr && candidate->CanType()) return std::move(candidate);
  }
  return fallback;
}

}  // namespace vexo
