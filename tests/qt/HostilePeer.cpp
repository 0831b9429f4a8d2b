// The other end of Vexo's single-instance channel as someone with bad intent
// plays it, for the tests (run as another user where the test can).
//
//   vexo_hostile_peer listen SOCKET MODE
//     listens at SOCKET (it appears only once it listens, open to everyone)
//     and treats every caller the MODE way:
//       silent    accepts and never says or reads anything
//       closes    accepts and closes at once
//       impostor  answers "ok\n" at once, as a running copy would
//       slow      answers one byte at a time, a byte every 400 ms, forever
//       flood     writes without end
//   vexo_hostile_peer ask SOCKET
//     asks as a later start does; prints what came back within 3 s and exits
//     0 when it was the running copy's "ok\n".
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

bool AddressOf(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

void Treat(int fd, std::string_view mode) {
  if (mode == "closes") {
    close(fd);
  } else if (mode == "impostor") {
    WriteAll(fd, "ok\n");
    close(fd);
  } else if (mode == "slow") {
    // "ok" and then spaces, never the line end a careless reader waits for.
    for (const char* next = "ok"; write(fd, *next != 0 ? next : " ", 1) == 1;) {
      if (*next != 0) ++next;
      std::this_thread::sleep_for(400ms);
    }
    close(fd);
  } else if (mode == "flood") {
    const std::string chunk(1 << 16, 'o');
    while (write(fd, chunk.data(), chunk.size()) > 0) {
    }
    close(fd);
  }
  // silent: the connection stays open and quiet for as long as this runs.
}

int Listen(const std::string& path, std::string_view mode) {
  // Bound under a name of its own first, so the socket appears at `path`
  // only once it takes connections.
  const std::string building = path + ".part";
  sockaddr_un address{};
  const int server = socket(AF_UNIX, SOCK_STREAM, 0);
  if (server < 0 || !AddressOf(building, address) ||
      bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      chmod(building.c_str(), 0777) != 0 || listen(server, 16) != 0 ||
      rename(building.c_str(), path.c_str()) != 0) {
    std::perror(path.c_str());
    return 2;
  }
  std::puts("listening");
  std::fflush(stdout);
  for (;;) {
    const int client = accept(server, nullptr, nullptr);
    if (client >= 0) std::thread(Treat, client, mode).detach();
  }
}

int Ask(const std::string& path) {
  sockaddr_un address{};
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0 || !AddressOf(path, address) ||
      connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    std::perror(path.c_str());
    return 2;
  }
  WriteAll(fd, "show\n");
  std::string answer;
  pollfd ready{fd, POLLIN, 0};
  const auto end = std::chrono::steady_clock::now() + 3s;
  while (answer.size() < 16) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    char c = 0;
    if (left <= 0ms || poll(&ready, 1, static_cast<int>(left.count())) <= 0 || read(fd, &c, 1) != 1)
      break;
    answer += c;
  }
  std::printf("answer: \"%s\"\n", answer.c_str());
  return answer == "ok\n" ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const std::vector<std::string_view> modes = {"silent", "closes", "impostor", "slow", "flood"};
  if (args.size() == 3 && args[0] == "listen" &&
      std::find(modes.begin(), modes.end(), args[2]) != modes.end()) {
    return Listen(std::string(args[1]), args[2]);
  }
  if (args.size() == 2 && args[0] == "ask") return Ask(std::string(args[1]));
  std::fputs(
      "usage: vexo_hostile_peer listen SOCKET silent|closes|impostor|slow|flood\n"
      "       vexo_hostile_peer ask SOCKET\n",
      stderr);
  return 2;
}
