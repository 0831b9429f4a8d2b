#pragma once

#include <memory>
#include <string>
#include <vector>

#include "wayland/VirtualKeymap.h"

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;

// A connection of our own to the Wayland compositor that types through the
// virtual-keyboard protocol of wlroots compositors (sway, Hyprland, river,
// Wayfire, labwc). Keys reach whichever client has the keyboard focus.
namespace vexo::wayland {

class VirtualKeyboard {
 public:
  // Connects to $WAYLAND_DISPLAY; nullptr when there is no compositor or it
  // offers no seat or no virtual keyboards.
  static std::unique_ptr<VirtualKeyboard> Connect();
  ~VirtualKeyboard();
  VirtualKeyboard(const VirtualKeyboard&) = delete;
  VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

  // Types the batches on a fresh virtual keyboard, each key pressed and
  // released; returns an empty string or what went wrong (Dutch, for the
  // user).
  std::string Type(const std::vector<KeymapBatch>& batches);

  // Registry callbacks.
  void OnGlobal(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);

 private:
  VirtualKeyboard() = default;

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwp_virtual_keyboard_manager_v1* manager_ = nullptr;
};

}  // namespace vexo::wayland
