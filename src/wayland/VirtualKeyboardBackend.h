#pragma once

#include <functional>
#include <memory>

#include "keystrokes/DeliveryBackend.h"
#include "wayland/VirtualKeyboard.h"

namespace vexo::wayland {

// The wlroots compositors' part in delivering rows (sway, Hyprland, river...).
// Keys go out through a virtual keyboard whose keymap holds exactly the
// characters to type, so the user's layout, Caps Lock and held modifiers play
// no part; they reach whichever client has the keyboard focus.
//
// Where the compositor lists the windows (sway does), the target is the
// window that was active when ours was last activated, and it is ready when
// it is the active window again: a window that takes the focus meanwhile, or
// none at all, gets nothing. Elsewhere the target is kFocusAfterUs, ready
// once our application has lost the focus.
class VirtualKeyboardBackend : public DeliveryBackend {
 public:
  // `ourApplicationLostFocus` tells whether none of our windows has the
  // keyboard focus now.
  VirtualKeyboardBackend(std::unique_ptr<VirtualKeyboard> keyboard,
                         std::function<bool()> ourApplicationLostFocus);

  // The connection, readable when the compositor has news of the windows.
  int ConnectionFd() const { return keyboard_->ConnectionFd(); }
  void ProcessEvents() { keyboard_->ProcessEvents(); }

  // Only with a compositor that offers virtual keyboards.
  bool CanType() const override { return keyboard_ != nullptr; }
  void NoteOurWindowActivated() override;
  DeliveryTarget ChooseTarget() override;
  bool TargetReady(DeliveryTarget target) override;
  // A client cannot read the keyboard while another has the focus; held
  // modifiers cannot change what the virtual keyboard's own keymap types.
  HeldInput Held() override { return HeldInput::Nothing; }
  // The compositor routes each key to whoever has the focus when it handles
  // it: a row goes out as one burst, which it routes in one go.
  bool TypesWholeRows() const override { return true; }
  StepResult TypeRow(DeliveryTarget target, const KeystrokeSequence& pieces, size_t& piecesDone,
                     PieceProgress& progress) override;

 private:
  std::unique_ptr<VirtualKeyboard> keyboard_;
  std::function<bool()> ourApplicationLostFocus_;
};

}  // namespace vexo::wayland
