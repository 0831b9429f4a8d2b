#pragma once

#include <chrono>
#include <functional>

namespace vexo {

// The clock and the repeating timer of the event loop that rows are delivered
// on; the real one per toolkit, a hand-driven one in tests.
class DeliveryTimer {
 public:
  virtual ~DeliveryTimer() = default;
  // A monotonic clock.
  virtual std::chrono::milliseconds Now() const = 0;
  // Runs `tick` on the event loop every `interval` until Stop. Starting a
  // running timer only changes its interval.
  virtual void Start(std::chrono::milliseconds interval, std::function<void()> tick) = 0;
  virtual void Stop() = 0;
};

}  // namespace vexo
