#include "keystrokes/InputMethodPacing.h"

namespace vexo {

std::chrono::milliseconds SettleTime(bool inputMethod, size_t keysPending,
                                     std::chrono::milliseconds slowestAnswer,
                                     const InputMethodPacing& pacing) {
  if (!inputMethod || keysPending == 0) return std::chrono::milliseconds{0};
  return pacing.base + pacing.perKey * static_cast<long>(keysPending) +
         slowestAnswer * pacing.perSlowestAnswer;
}

}  // namespace vexo
