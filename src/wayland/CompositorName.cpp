#include "wayland/CompositorName.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace vexo::wayland {

namespace {

// The process at the other end of a connected local socket, as the kernel
// recorded it when that end began to listen.
std::optional<pid_t> PeerProcess(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.pid <= 0)
    return std::nullopt;
  return peer.pid;
}

std::optional<pid_t> ProcessListeningOn(const char* path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (std::strlen(path) >= sizeof address.sun_path) return std::nullopt;
  std::strcpy(address.sun_path, path);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  std::optional<pid_t> pid;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
    pid = PeerProcess(fd);
  close(fd);
  return pid;
}

std::optional<pid_t> WaylandCompositorProcess() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return std::nullopt;
  const std::optional<pid_t> pid = PeerProcess(wl_display_get_fd(display));
  wl_display_disconnect(display);
  return pid;
}

}  // namespace

std::string CompositorName() {
  const char* swaySocket = std::getenv("SWAYSOCK");
  if (swaySocket == nullptr || *swaySocket == '\0') return {};
  const std::optional<pid_t> sway = ProcessListeningOn(swaySocket);
  if (!sway) return {};
  return WaylandCompositorProcess() == sway ? "sway" : "";
}

}  // namespace vexo::wayland
