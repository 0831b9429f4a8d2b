#pragma once

#include <memory>
#include <string>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_keyboard;

namespace vexo::portal {

// The keyboard map the compositor gives a Wayland client: a connection of our
// own (Qt 6.4 shares no way to its own) with a keyboard on the first seat.
// The compositor sends the map at once and again whenever the user changes
// layouts; a client without a focused window gets no modifier state, so the
// state comes from our window's key events instead (KeyboardLayout).
class WaylandKeymap {
 public:
  // Null without a Wayland display or a seat with a keyboard.
  static std::unique_ptr<WaylandKeymap> Connect();
  ~WaylandKeymap();
  WaylandKeymap(const WaylandKeymap&) = delete;
  WaylandKeymap& operator=(const WaylandKeymap&) = delete;

  // Reads what the compositor has sent since, without waiting; the map in
  // xkb's text format, empty when none came.
  const std::string& Current();

 private:
  WaylandKeymap() = default;
  // Exchanges one round with the compositor, at most `limitMs` long.
  bool RoundTrip(int limitMs);
  void ReadPending(int limitMs);

  static void OnGlobal(void* self, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version);
  static void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
  static void OnCapabilities(void* self, wl_seat* seat, uint32_t capabilities);
  static void OnSeatName(void*, wl_seat*, const char*) {}
  static void OnKeymap(void* self, wl_keyboard* keyboard, uint32_t format, int32_t fd,
                       uint32_t size);

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  std::string keymap_;
};

}  // namespace vexo::portal
