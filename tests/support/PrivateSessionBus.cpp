#include "support/PrivateSessionBus.h"

#include <signal.h>

#include <cstdio>
#include <string>

namespace vexo::test {

PrivateSessionBus::PrivateSessionBus() {
  FILE* daemon = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
  if (daemon == nullptr) return;
  char address[512] = {};
  char pid[32] = {};
  if (fgets(address, sizeof address, daemon) != nullptr &&
      fgets(pid, sizeof pid, daemon) != nullptr) {
    address_ = address;
    while (!address_.empty() && (address_.back() == '\n' || address_.back() == ' '))
      address_.pop_back();
    pid_ = std::stoi(pid);
  }
  pclose(daemon);
}

PrivateSessionBus::~PrivateSessionBus() {
  if (pid_ > 0) kill(pid_, SIGTERM);
}

}  // namespace vexo::test
