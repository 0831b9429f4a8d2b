#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "keystrokes/DeliveryBackend.h"
#include "keystrokes/DeliveryTimer.h"
#include "keystrokes/HandOver.h"
#include "keystrokes/Keystrokes.h"
#include "qt/Notice.h"

namespace vexo {

// The delivery's clock and timer on Qt's event loop.
class QtDeliveryTimer : public DeliveryTimer {
 public:
  QtDeliveryTimer();
  std::chrono::milliseconds Now() const override;
  void Start(std::chrono::milliseconds interval, std::function<void()> tick) override;
  void Stop() override;

 private:
  QElapsedTimer clock_;
  QTimer timer_;
  std::function<void()> tick_;
};

// The clipboard of the desktop and the notice at the bottom of the screen.
class QtHandOver : public HandOver {
 public:
  void SetClipboard(const std::string& utf8) override;
  void ShowNotice(const std::string& utf8Line) override;

 private:
  Notice notice_;
};

// A connection of the backend's own to the desktop: `read` runs on the event
// loop whenever `fd` is readable.
struct QtEventSource {
  int fd = -1;
  std::function<void()> read;
};

// The delivery of rows through `backend` on Qt's event loop.
std::unique_ptr<KeystrokeSender> MakeQtDelivery(std::unique_ptr<DeliveryBackend> backend,
                                                QtEventSource events = {});

// None of our windows has the keyboard focus: the desktop has given it to
// another application.
bool QtApplicationLostFocus();

}  // namespace vexo
