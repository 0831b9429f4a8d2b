#include "window/SenderChoice.h"

namespace vexo {

std::unique_ptr<KeystrokeSender> FirstThatCanType(
    std::vector<std::unique_ptr<KeystrokeSender>> candidates,
    std::unique_ptr<KeystrokeSender> fallback) {
  for (auto& candidate : candidates) {
    if (candidate != nullptr && candidate->CanType()) return std::move(candidate);
  }
  return fallback;
}

}  // namespace vexo
