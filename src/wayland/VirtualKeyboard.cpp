#include "wayland/VirtualKeyboard.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "text/Catalogue.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace vexo::wayland {
namespace {

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t version) {
  static_cast<VirtualKeyboard*>(data)->OnGlobal(registry, name, interface, version);
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {Global, GlobalRemove};

VirtualKeyboard* Of(void* data) {
  return static_cast<VirtualKeyboard*>(data);
}

void WindowTitle(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}

void WindowAppId(void* data, zwlr_foreign_toplevel_handle_v1* handle, const char* appId) {
  if (auto* window = Of(data)->FindWindow(handle)) window->appId = appId;
}

void WindowOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}

void WindowState(void* data, zwlr_foreign_toplevel_handle_v1* handle, wl_array* states) {
  auto* window = Of(data)->FindWindow(handle);
  if (window == nullptr) return;
  window->activatedPending = false;
  const auto* state = static_cast<const uint32_t*>(states->data);
  for (std::size_t i = 0; i < states->size / sizeof(uint32_t); ++i) {
    if (state[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED)
      window->activatedPending = true;
  }
}

void WindowDone(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
  Of(data)->OnWindowDone(handle);
}

void WindowClosed(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
  Of(data)->OnWindowClosed(handle);
}

const zwlr_foreign_toplevel_handle_v1_listener kWindowListener = {
    WindowTitle, WindowAppId, WindowOutput, WindowOutput, WindowState, WindowDone, WindowClosed};

void NewWindow(void* data, zwlr_foreign_toplevel_manager_v1*,
               zwlr_foreign_toplevel_handle_v1* handle) {
  Of(data)->OnToplevel(handle);
}

// The compositor stops telling; the windows known so far stay as they were.
void WindowsFinished(void*, zwlr_foreign_toplevel_manager_v1*) {}

const zwlr_foreign_toplevel_manager_v1_listener kWindowsListener = {NewWindow, WindowsFinished};

// The keymap in a sealed-off memory file, as the protocol passes it; the
// size counts the terminating NUL that xkb's parser expects.
int KeymapFd(const std::string& text, uint32_t& size) {
  int fd = memfd_create("vexo-keymap", MFD_CLOEXEC);
  if (fd < 0) return -1;
  const char* data = text.c_str();
  std::size_t left = text.size() + 1;
  while (left > 0) {
    const ssize_t n = write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd);
      return -1;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  size = static_cast<uint32_t>(text.size() + 1);
  return fd;
}

uint32_t NowMillis() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

std::unique_ptr<VirtualKeyboard> VirtualKeyboard::Connect(const std::string& ourAppId) {
  std::unique_ptr<VirtualKeyboard> keyboard(new VirtualKeyboard);
  keyboard->ourAppId_ = ourAppId;
  keyboard->display_ = wl_display_connect(nullptr);
  if (keyboard->display_ == nullptr) return nullptr;
  keyboard->registry_ = wl_display_get_registry(keyboard->display_);
  wl_registry_add_listener(keyboard->registry_, &kRegistryListener, keyboard.get());
  if (wl_display_roundtrip(keyboard->display_) < 0) return nullptr;
  if (keyboard->seat_ == nullptr || keyboard->manager_ == nullptr) return nullptr;
  // The windows there are, and which is active: the one Vexo was started from.
  if (keyboard->toplevels_ != nullptr && wl_display_roundtrip(keyboard->display_) < 0)
    return nullptr;
  return keyboard;
}

VirtualKeyboard::~VirtualKeyboard() {
  for (auto& [handle, window] : windows_) zwlr_foreign_toplevel_handle_v1_destroy(handle);
  if (toplevels_ != nullptr) zwlr_foreign_toplevel_manager_v1_destroy(toplevels_);
  if (manager_ != nullptr) zwp_virtual_keyboard_manager_v1_destroy(manager_);
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  if (display_ != nullptr) wl_display_disconnect(display_);
}

void VirtualKeyboard::OnGlobal(wl_registry* registry, uint32_t name, const char* interface,
                               uint32_t) {
  // The first seat: compositors with several are rare, and Qt uses the first too.
  if (seat_ == nullptr && std::strcmp(interface, wl_seat_interface.name) == 0) {
    seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (manager_ == nullptr &&
             std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
    manager_ = static_cast<zwp_virtual_keyboard_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
  } else if (toplevels_ == nullptr &&
             std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0) {
    toplevels_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_foreign_toplevel_manager_v1_interface, 1));
    zwlr_foreign_toplevel_manager_v1_add_listener(toplevels_, &kWindowsListener, this);
  }
}

void VirtualKeyboard::OnToplevel(zwlr_foreign_toplevel_handle_v1* handle) {
  windows_[handle].number = nextNumber_++;
  zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kWindowListener, this);
}

VirtualKeyboard::Window* VirtualKeyboard::FindWindow(zwlr_foreign_toplevel_handle_v1* handle) {
  const auto found = windows_.find(handle);
  return found != windows_.end() ? &found->second : nullptr;
}

void VirtualKeyboard::OnWindowDone(zwlr_foreign_toplevel_handle_v1* handle) {
  Window* window = FindWindow(handle);
  if (window == nullptr) return;
  window->activated = window->activatedPending;
  if (window->activated && window->appId != ourAppId_) previous_.NoteOtherActive(window->number);
}

void VirtualKeyboard::OnWindowClosed(zwlr_foreign_toplevel_handle_v1* handle) {
  windows_.erase(handle);
  zwlr_foreign_toplevel_handle_v1_destroy(handle);
}

WindowNumber VirtualKeyboard::ActiveWindow() const {
  for (const auto& [handle, window] : windows_) {
    if (window.activated) return window.number;
  }
  return 0;
}

int VirtualKeyboard::ConnectionFd() const {
  return wl_display_get_fd(display_);
}

void VirtualKeyboard::ProcessEvents() {
  while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
  wl_display_flush(display_);
  pollfd readable{wl_display_get_fd(display_), POLLIN, 0};
  if (poll(&readable, 1, 0) > 0) {
    wl_display_read_events(display_);
  } else {
    wl_display_cancel_read(display_);
  }
  wl_display_dispatch_pending(display_);
}

void VirtualKeyboard::CatchUp() {
  wl_display_roundtrip(display_);
}

std::string VirtualKeyboard::Type(const std::vector<KeymapBatch>& batches) {
  zwp_virtual_keyboard_v1* keyboard =
      zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager_, seat_);
  std::string error;
  for (const KeymapBatch& batch : batches) {
    uint32_t size = 0;
    const int fd = KeymapFd(batch.keymap, size);
    if (fd < 0) {
      error = text::Format(text::Key::NoKeymap, {std::strerror(errno)});
      break;
    }
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, size);
    close(fd);
    // The first key is lost unless the compositor has taken the keymap.
    if (wl_display_roundtrip(display_) < 0) {
      error = text::Text(text::Key::CompositorGone);
      break;
    }
    zwp_virtual_keyboard_v1_modifiers(keyboard, 0, 0, 0, 0);
    for (uint32_t key : batch.keys) {
      zwp_virtual_keyboard_v1_key(keyboard, NowMillis(), key, WL_KEYBOARD_KEY_STATE_PRESSED);
      zwp_virtual_keyboard_v1_key(keyboard, NowMillis(), key, WL_KEYBOARD_KEY_STATE_RELEASED);
    }
    // Every key has gone out before the next keymap replaces this one.
    if (wl_display_roundtrip(display_) < 0) {
      error = text::Text(text::Key::CompositorGone);
      break;
    }
  }
  zwp_virtual_keyboard_v1_destroy(keyboard);
  wl_display_flush(display_);
  return error;
}

}  // namespace vexo::wayland
