#include "x11/XdoTyper.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <sys/types.h>

// xdo.h declares C functions without saying so.
extern "C" {
#include <xdo.h>
}

#include "data/Utf8.h"
#include "text/Catalogue.h"
#include "x11/XHandles.h"

namespace vexo::x11 {

namespace {

// No pause between the keys of one call, which grabs the server meanwhile
// (the caller pauses between calls instead).
constexpr useconds_t kKeyDelayMicroseconds = 0;

struct XdoFreer {
  void operator()(xdo_t* xdo) const {
    if (xdo != nullptr) xdo_free(xdo);
  }
};

}  // namespace

struct XdoTyper::Impl {
  using Outcome = XdoTyper::Outcome;
  std::unique_ptr<xdo_t, XdoFreer> xdo;

  // Runs `send` with the server grabbed and the focus checked in `window`,
  // and with Caps Lock unlocked, locking it again afterwards: libxdo clears
  // it with a key press but never sets it back.
  template <typename Send>
  Outcome WithServerGrabbed(uint64_t window, Send send) {
    Display* display = xdo->xdpy;
    XGrabServer(display);
    if (!FocusIsWithin(display, DefaultRootWindow(display), static_cast<Window>(window))) {
      XUngrabServer(display);
      XSync(display, False);
      return {Outcome::Kind::FocusElsewhere, {}};
    }
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    const bool capsLocked = (state.locked_mods & LockMask) != 0;
    if (capsLocked) XkbLockModifiers(display, XkbUseCoreKbd, LockMask, 0);
    const bool sent = send(xdo.get()) == XDO_SUCCESS;
    if (capsLocked) XkbLockModifiers(display, XkbUseCoreKbd, LockMask, LockMask);
    XSync(display, False);
    XUngrabServer(display);
    XSync(display, False);
    if (!sent) return {Outcome::Kind::Failed, text::Text(text::Key::XdoCannotSendKeys)};
    return {};
  }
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

XdoTyper::Outcome XdoTyper::Type(uint64_t window, std::u32string_view text) {
  const std::string utf8 = ToUtf8(text);
  return impl_->WithServerGrabbed(window, [&](xdo_t* xdo) {
    return xdo_enter_text_window(xdo, CURRENTWINDOW, utf8.c_str(), kKeyDelayMicroseconds);
  });
}

XdoTyper::Outcome XdoTyper::TypeTab(uint64_t window) {
  return impl_->WithServerGrabbed(window, [](xdo_t* xdo) {
    return xdo_send_keysequence_window(xdo, CURRENTWINDOW, "Tab", kKeyDelayMicroseconds);
  });
}

}  // namespace vexo::x11
