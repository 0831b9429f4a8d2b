#pragma once

#include <memory>
#include <vector>

#include "window/Keystrokes.h"

namespace vexo {

// The first backend, in the order given (the most direct way first), that can
// type on this desktop; the fallback (the clipboard) when none can.
std::unique_ptr<KeystrokeSender> FirstThatCanType(
    std::vector<std::unique_ptr<KeystrokeSender>> candidates,
    std::unique_ptr<KeystrokeSender> fallback);

}  // namespace vexo
