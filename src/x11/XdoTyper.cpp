#include "x11/XdoTyper.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <sys/types.h>
#include <unistd.h>
#include <wchar.h>

#include <cstdlib>

// xdo.h declares C functions without saying so.
extern "C" {
#include <xdo.h>
}

#include "data/Utf8.h"
#include "x11/Utf8Locale.h"

namespace vexo::x11 {

namespace {

// Pause per key event. Every key is already in the map, so this is only a
// courtesy to slow applications; 30 characters take about 0.2 s.
constexpr useconds_t kKeyDelayMicroseconds = 6000;

}  // namespace

std::string TypeWithXdo(const std::vector<TypingPiece>& pieces) {
  // libxdo converts the text with the C library's multibyte functions after
  // its own setlocale(LC_ALL, ""): without a UTF-8 LC_CTYPE it drops every
  // non-ASCII character.
  EnsureUtf8Ctype();

  xdo_t* xdo = xdo_new(nullptr);
  if (xdo == nullptr) return "libxdo kon het X-scherm niet openen";
  xdo->quiet = 1;

  // Caps Lock is unlocked for the typing and locked again afterwards: libxdo
  // clears it with a key press but never sets it back.
  XkbStateRec state{};
  XkbGetState(xdo->xdpy, XkbUseCoreKbd, &state);
  const bool capsLocked = (state.locked_mods & LockMask) != 0;
  if (capsLocked) XkbLockModifiers(xdo->xdpy, XkbUseCoreKbd, LockMask, 0);
  XSync(xdo->xdpy, False);

  // Modifiers the user still holds are released while typing and pressed again after.
  charcodemap_t* active = nullptr;
  int activeCount = 0;
  xdo_get_active_modifiers(xdo, &active, &activeCount);
  xdo_clear_active_modifiers(xdo, CURRENTWINDOW, active, activeCount);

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

  xdo_set_active_modifiers(xdo, CURRENTWINDOW, active, activeCount);
  std::free(active);
  if (capsLocked) XkbLockModifiers(xdo->xdpy, XkbUseCoreKbd, LockMask, LockMask);
  XSync(xdo->xdpy, False);
  xdo_free(xdo);
  return error;
}

}  // namespace vexo::x11
