#include "portal/WaylandKeymap.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <cstring>

namespace vexo::portal {
namespace {

// The compositor answers a round in well under a millisecond; a stuck one
// must not stall the program.
constexpr int kConnectLimitMs = 1000;
// A keymap is far below this; anything larger is not one.
constexpr uint32_t kLargestKeymap = 1u << 20;

struct KeyboardIgnored {
  static void Enter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
  static void Leave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
  static void Key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
  static void Modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
  static void Repeat(void*, wl_keyboard*, int32_t, int32_t) {}
};

void OnSyncDone(void* done, wl_callback*, uint32_t) { *static_cast<bool*>(done) = true; }
const wl_callback_listener kSyncListener = {OnSyncDone};

}  // namespace

std::unique_ptr<WaylandKeymap> WaylandKeymap::Connect() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return nullptr;
  std::unique_ptr<WaylandKeymap> keymap(new WaylandKeymap());
  keymap->display_ = display;
  static const wl_registry_listener registryListener = {OnGlobal, OnGlobalRemove};
  keymap->registry_ = wl_display_get_registry(display);
  wl_registry_add_listener(keymap->registry_, &registryListener, keymap.get());
  // The globals, then the seat's capabilities, then the keyboard's map.
  for (int round = 0; round < 3; ++round)
    if (!keymap->RoundTrip(kConnectLimitMs)) return nullptr;
  if (keymap->keyboard_ == nullptr) return nullptr;
  return keymap;
}

WaylandKeymap::~WaylandKeymap() {
  if (keyboard_ != nullptr) wl_keyboard_destroy(keyboard_);
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

const std::string& WaylandKeymap::Current() {
  ReadPending(0);
  return keymap_;
}

bool WaylandKeymap::RoundTrip(int limitMs) {
  bool done = false;
  wl_callback* sync = wl_display_sync(display_);
  wl_callback_add_listener(sync, &kSyncListener, &done);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!done) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    ReadPending(static_cast<int>(left.count()));
  }
  wl_callback_destroy(sync);
  return done;
}

void WaylandKeymap::ReadPending(int limitMs) {
  while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
  wl_display_flush(display_);
  pollfd fd = {wl_display_get_fd(display_), POLLIN, 0};
  if (poll(&fd, 1, limitMs) > 0 && (fd.revents & POLLIN) != 0)
    wl_display_read_events(display_);
  else
    wl_display_cancel_read(display_);
  wl_display_dispatch_pending(display_);
}

void WaylandKeymap::OnGlobal(void* self, wl_registry* registry, uint32_t name,
                             const char* interface, uint32_t version) {
  auto* keymap = static_cast<WaylandKeymap*>(self);
  if (keymap->seat_ != nullptr || std::strcmp(interface, wl_seat_interface.name) != 0) return;
  // Version 7 says how to map the keymap; nothing newer is needed.
  const uint32_t bound = version < 7 ? version : 7;
  keymap->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, bound));
  static const wl_seat_listener seatListener = {OnCapabilities, OnSeatName};
  wl_seat_add_listener(keymap->seat_, &seatListener, keymap);
}

void WaylandKeymap::OnCapabilities(void* self, wl_seat* seat, uint32_t capabilities) {
  auto* keymap = static_cast<WaylandKeymap*>(self);
  const bool hasKeyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  if (hasKeyboard && keymap->keyboard_ == nullptr) {
    static const wl_keyboard_listener keyboardListener = {
        OnKeymap,           KeyboardIgnored::Enter,     KeyboardIgnored::Leave,
        KeyboardIgnored::Key, KeyboardIgnored::Modifiers, KeyboardIgnored::Repeat};
    keymap->keyboard_ = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(keymap->keyboard_, &keyboardListener, keymap);
  } else if (!hasKeyboard && keymap->keyboard_ != nullptr) {
    wl_keyboard_destroy(keymap->keyboard_);
    keymap->keyboard_ = nullptr;
  }
}

void WaylandKeymap::OnKeymap(void* self, wl_keyboard*, uint32_t format, int32_t fd,
                             uint32_t size) {
  auto* keymap = static_cast<WaylandKeymap*>(self);
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0 && size <= kLargestKeymap) {
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED) {
      // The text ends with a NUL that is counted in `size`.
      const char* text = static_cast<const char*>(map);
      keymap->keymap_.assign(text, strnlen(text, size));
      munmap(map, size);
    }
  }
  close(fd);
}

}  // namespace vexo::portal
