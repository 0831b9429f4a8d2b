#include "x11/XdoTyper.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>

// xdo.h declares C functions without saying so.
extern "C" {
#include <xdo.h>
}

#include "data/Utf8.h"

namespace vexo::x11 {

namespace {

// Pause per key event. Every key is already in the map, so this is only a
// courtesy to slow applications; 30 characters take about 0.2 s.
constexpr useconds_t kKeyDelayMicroseconds = 6000;

struct XdoFreer {
  void operator()(xdo_t* xdo) const {
    if (xdo != nullptr) xdo_free(xdo);
  }
};

// The modifiers libxdo found held, in memory it allocated with malloc.
struct MallocFreer {
  void operator()(void* data) const { std::free(data); }
};

}  // namespace

struct XdoTyper::Impl {
  std::unique_ptr<xdo_t, XdoFreer> xdo;
};

std::unique_ptr<XdoTyper> XdoTyper::Open() {
  auto impl = std::make_unique<Impl>();
  impl->xdo.reset(xdo_new(nullptr));
  if (impl->xdo == nullptr) return nullptr;
  impl->xdo->quiet = 1;
  return std::unique_ptr<XdoTyper>(new XdoTyper(std::move(impl)));
}

XdoTyper::XdoTyper(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
XdoTyper::~XdoTyper() = default;

std::string XdoTyper::Type(const std::vector<TypingPiece>& pieces) {
  xdo_t* xdo = impl_->xdo.get();
  // Caps Lock is unlocked for the typing and locked again afterwards: libxdo
  // clears it with a key press but never sets it back.
  XkbStateRec state{};
  XkbGetState(xdo->xdpy, XkbUseCoreKbd, &state);
  const bool capsLocked = (state.locked_mods & LockMask) != 0;
  if (capsLocked) XkbLockModifiers(xdo->xdpy, XkbUseCoreKbd, LockMask, 0);
  XSync(xdo->xdpy, False);

  // Modifiers the user still holds are released while typing and pressed again after.
  charcodemap_t* activeRaw = nullptr;
  int activeCount = 0;
  xdo_get_active_modifiers(xdo, &activeRaw, &activeCount);
  const std::unique_ptr<charcodemap_t, MallocFreer> active(activeRaw);
  xdo_clear_active_modifiers(xdo, CURRENTWINDOW, active.get(), activeCount);

  std::string error;
  for (const TypingPiece& piece : pieces) {
    int result = piece.tab
                     ? xdo_send_keysequence_window(xdo, CURRENTWINDOW, "Tab", kKeyDelayMicroseconds)
                     : xdo_enter_text_window(xdo, CURRENTWINDOW, ToUtf8(piece.text).c_str(),
                                             kKeyDelayMicroseconds);
    if (result != XDO_SUCCESS) {
      error = "libxdo kon niet alle toetsen versturen";
      break;
    }
  }

  xdo_set_active_modifiers(xdo, CURRENTWINDOW, active.get(), activeCount);
  if (capsLocked) XkbLockModifiers(xdo->xdpy, XkbUseCoreKbd, LockMask, LockMask);
  XSync(xdo->xdpy, False);
  return error;
}

}  // namespace vexo::x11
