#pragma once

#include <QDBusConnection>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "keystrokes/DeliveryBackend.h"
#include "keystrokes/InputMethodPacing.h"
#include "portal/KeyEvents.h"
#include "portal/KeyboardLayout.h"
#include "portal/RemoteDesktopSession.h"

namespace vexo::portal {

// Types through the RemoteDesktop portal of GNOME and KDE. The portal types
// into whatever has the keyboard focus, and Wayland does not say which window
// that is: a row goes once our window has lost the focus. Each key event goes
// only after the portal answered the previous one (all at once, the desktop
// mixes them up and leaves keys down), and every key pressed is released.
// Characters go as keysyms, the desktop pressing the key; where an input
// method runs, as key codes with Shift and AltGr as keys of their own, paced
// so that it hands every key on with the modifiers it was meant to have
// (InputMethodPacing). A name with a character that the desktop cannot type,
// or that would take long paced, is pasted (the engine puts it on the
// clipboard while our window still has the focus) with Ctrl+V.
class PortalBackend : public QObject, public DeliveryBackend {
  Q_OBJECT

 public:
  // `keymapText`: the desktop's keyboard map now (xkb text; empty when
  // unknown: then only digits are typed, and nothing where an input method
  // runs).
  // `ourApplicationLostFocus` tells whether none of our windows has the
  // keyboard focus now; `inputMethodRuns` whether an input method takes the
  // desktop's keys now.
  PortalBackend(QDBusConnection bus, RestoreTokenFile tokens,
                std::function<std::string()> keymapText,
                std::function<bool()> ourApplicationLostFocus,
                std::function<bool()> inputMethodRuns);
  ~PortalBackend() override;

  bool CanType() const override { return session_.Version() >= 1; }
  DeliveryTarget ChooseTarget() override { return kFocusAfterUs; }
  Readiness GetReady() override;
  bool TargetReady(DeliveryTarget) override { return ourApplicationLostFocus_(); }
  // Wayland does not tell a client what is held while another has the focus.
  HeldInput Held() override { return HeldInput::Nothing; }
  PieceMethod MethodFor(const Keystroke& piece) override;
  StepResult TypeStep(DeliveryTarget target, const Keystroke& piece, PieceMethod method,
                      PieceProgress& progress) override;
  void Abandon() override;

  // What a key event of our window says about the keyboard (its group and
  // locks), which a Wayland client learns only while it has the focus.
  void NoteKeyEvent(uint32_t xkbKeycode, uint32_t keysym, uint32_t modifiers);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A piece on its way: its events, one in flight at a time.
  struct Piece {
    std::vector<KeyEvent> events;
    size_t next = 0;  // the next event to send
    bool inFlight = false;
    size_t released = 0;  // keys pressed and released: characters done
    std::string error;    // set when the portal refused an event
  };

  void RefreshLayout();
  void SendNext();

  RemoteDesktopSession session_;
  std::function<std::string()> currentKeymap_;
  std::string keymapText_;
  std::unique_ptr<KeyboardLayout> layout_;
  KeyboardState state_;
  std::function<bool()> ourApplicationLostFocus_;
  std::function<bool()> inputMethodRuns_;
  KeysInInputMethod pendingKeys_;

  std::unique_ptr<Piece> piece_;
  // Keys pressed and not yet released, to let go of when a row is given up.
  std::set<std::pair<KeyEvent::Kind, uint32_t>> down_;
  // Answers for an abandoned piece find a newer generation and are dropped.
  uint64_t generation_ = 0;
};

}  // namespace vexo::portal
