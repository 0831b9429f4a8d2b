#pragma once

#include <string>

namespace vexo::test {

// A D-Bus session bus of the test's own (dbus-daemon), ended with the object:
// services a test plays (a portal, an input method) live there, never on the
// user's bus.
class PrivateSessionBus {
 public:
  PrivateSessionBus();
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  // Empty when dbus-daemon could not be started.
  const std::string& Address() const { return address_; }

 private:
  std::string address_;
  int pid_ = 0;
};

}  // namespace vexo::test
