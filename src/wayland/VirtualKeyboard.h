#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "keystrokes/PreviousWindow.h"
#include "wayland/VirtualKeymap.h"

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;

// A connection of our own to the Wayland compositor that types through the
// virtual-keyboard protocol of wlroots compositors (sway, Hyprland, river,
// Wayfire, labwc): keys reach whichever client has the keyboard focus. Where
// the compositor lists the windows of every client (wlr foreign toplevel
// management), it also follows which window is active.
namespace vexo::wayland {

// A toplevel window of any client, numbered in the order they appeared; 0
// for none.
using WindowNumber = uint64_t;

class VirtualKeyboard {
 public:
  // Connects to $WAYLAND_DISPLAY; nullptr when there is no compositor or it
  // offers no seat or no virtual keyboards. Windows whose app_id is
  // `ourAppId` are ours.
  static std::unique_ptr<VirtualKeyboard> Connect(const std::string& ourAppId = {});
  ~VirtualKeyboard();
  VirtualKeyboard(const VirtualKeyboard&) = delete;
  VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

  // Types the batches on a fresh virtual keyboard, each key pressed and
  // released; returns an empty string or what went wrong (Dutch, for the
  // user).
  std::string Type(const std::vector<KeymapBatch>& batches);

  // The connection, readable when the compositor has news; ProcessEvents
  // reads what has arrived without waiting.
  int ConnectionFd() const;
  void ProcessEvents();
  // Reads everything the compositor has sent up to now, waiting for it.
  void CatchUp();

  // Whether the compositor tells which window is active.
  bool FollowsWindows() const { return toplevels_ != nullptr; }
  // The window with the keyboard focus, as last told; 0 when none.
  WindowNumber ActiveWindow() const;
  // Where the next row goes: every window active that is not ours is noted
  // here as the compositor tells it.
  PreviousWindow& Previous() { return previous_; }

  // Registry and toplevel callbacks.
  void OnGlobal(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
  void OnToplevel(zwlr_foreign_toplevel_handle_v1* handle);
  struct Window {
    WindowNumber number = 0;
    std::string appId;
    bool activated = false;
    bool activatedPending = false;  // until the next done
  };
  Window* FindWindow(zwlr_foreign_toplevel_handle_v1* handle);
  void OnWindowDone(zwlr_foreign_toplevel_handle_v1* handle);
  void OnWindowClosed(zwlr_foreign_toplevel_handle_v1* handle);

 private:
  VirtualKeyboard() = default;

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwp_virtual_keyboard_manager_v1* manager_ = nullptr;
  zwlr_foreign_toplevel_manager_v1* toplevels_ = nullptr;
  std::string ourAppId_;
  std::map<zwlr_foreign_toplevel_handle_v1*, Window> windows_;
  WindowNumber nextNumber_ = 1;
  PreviousWindow previous_;
};

}  // namespace vexo::wayland
