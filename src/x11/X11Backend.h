#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "keystrokes/DeliveryBackend.h"
#include "keystrokes/DeliveryTimer.h"
#include "keystrokes/InputMethodPacing.h"
#include "keystrokes/PreviousWindow.h"
#include "x11/X11Session.h"
#include "x11/XdoTyper.h"

namespace vexo::x11 {

// The X11 desktop's part in delivering rows: the window the user left for
// ours, whether it has the focus back, and typing with XTest (libxdo). No Qt:
// whoever runs the event loop feeds the connection's events to ProcessEvents.
class X11Backend : public DeliveryBackend {
 public:
  // The most characters typed in one step, and the pause after it. A step's
  // keys go out at once; the engine checks the target before the next, so a
  // window that takes the focus during the pause gets nothing. The pause is
  // also a courtesy to slow applications.
  static constexpr size_t kCharactersPerStep = 8;
  static constexpr std::chrono::milliseconds kStepPause{10};
  // How long keys added to the keyboard map stay after typing: the target
  // application reads the new map only when it handles the change, which can
  // come after the keys themselves were sent. Restoring too early turns the
  // characters into whatever the key meant before. A text with more missing
  // characters than there are free keys goes out in batches this far apart.
  static constexpr std::chrono::milliseconds kKeymapRestoreDelay{1500};

  // `ourWindow` names our main window (0 while it has none); `restoreTimer`
  // gives borrowed keys back once typing is over; `inputMethodRuns` tells
  // whether an input method (ibus, fcitx) takes the keys now: then they go
  // one at a time, a gap apart (InputMethodPacing), since Qt's ibus module
  // may otherwise hand one on ahead of another.
  X11Backend(std::unique_ptr<X11Session> session, std::function<WindowId()> ourWindow,
             std::unique_ptr<DeliveryTimer> restoreTimer, std::function<bool()> inputMethodRuns);
  ~X11Backend() override;
  X11Backend(const X11Backend&) = delete;
  X11Backend& operator=(const X11Backend&) = delete;

  // The display connection, readable when events arrive; ProcessEvents
  // reads them and follows the active window.
  int ConnectionFd() const;
  void ProcessEvents();

  bool CanType() const override { return true; }
  void NoteOurWindowActivated() override;
  DeliveryTarget ChooseTarget() override;
  bool TargetReady(DeliveryTarget target) override;
  HeldInput Held() override;
  // The window manager has not handed the focus back: asks it to.
  bool ActivateTarget(DeliveryTarget target) override;
  StepResult TypeStep(DeliveryTarget target, const Keystroke& piece, PieceMethod method,
                      PieceProgress& progress) override;
  void Abandon() override;

 private:
  void NoteActiveWindow();
  // Ours (the main window, or any window of our process) or the shell's.
  bool NeverTheTarget(WindowId window) const;
  StepResult TypeTab(WindowId target, PieceProgress& progress);
  StepResult TypeText(WindowId target, const std::u32string& text, PieceProgress& progress);
  // Opens the typer where none is open; false when libxdo cannot connect.
  bool EnsureTyper();
  void RestoreKeymapLater();
  void RestoreKeymapNow();

  std::unique_ptr<X11Session> x11_;
  std::function<WindowId()> ourWindow_;
  std::unique_ptr<DeliveryTimer> restoreTimer_;
  std::function<bool()> inputMethodRuns_;
  KeysInInputMethod pendingKeys_;
  std::unique_ptr<XdoTyper> typer_;
  PreviousWindow previous_;
  // The piece being typed: its characters without a key, once planned.
  bool keymapPlanned_ = false;
  std::u32string keyless_;
  // A batch of borrowed keys is used up: give them back before the next.
  bool restoreBeforeNext_ = false;
};

}  // namespace vexo::x11
