#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "keystrokes/DeliveryBackend.h"
#include "keystrokes/KeyboardKeys.h"

namespace vexo {

// Typing into the application the user left for Vexo, with SendInput.
//
// The target is learnt each time our window is activated: the window that
// lost the activation (its top-level window), unless that is ours or the
// shell's; else the window of another program in front of all others but
// ours (FrontWindowOfAnotherProgram). Characters go in as keys of the
// target's keyboard layout (its thread's, described once per layout), with
// Shift and Ctrl+Alt around them as the character needs under the Caps Lock
// the user has, so that applications that read keys rather than characters
// get them too; a dead key and a letter where that is how the layout makes a
// character; KEYEVENTF_UNICODE only for what no key makes
// (win32/Win32Keyboard.h). One character at a time, and the target reads
// each before the next is sent, so that a window it opens on reading one (a
// dialog) gets none of the rest: the delivery checks the target before every
// character, and a modifier the user presses meanwhile ends the row. A run
// of characters that need the same modifiers (a name in capitals, AZERTY's
// digits) holds them from the first to the last. Keys for a window of a process that
// runs at a higher integrity level than ours (an application run as administrator) would be dropped
// without an error: KeyAccessTo says so, and the row goes to the clipboard.
class Win32Backend : public DeliveryBackend {
 public:
  // `lostActivation` tells the window that lost the activation when ours was
  // last activated, as WM_ACTIVATE named it: often none when the switch came
  // from another program.
  explicit Win32Backend(std::function<HWND()> lostActivation);

  bool CanType() const override { return true; }
  void NoteOurWindowActivated() override;
  DeliveryTarget ChooseTarget() override;
  bool TargetReady(DeliveryTarget target) override;
  HeldInput Held() override;
  KeyAccess KeyAccessTo(DeliveryTarget target) override;
  bool ActivateTarget(DeliveryTarget target) override;
  StepResult TypeStep(DeliveryTarget target, const Keystroke& piece, PieceMethod method,
                      PieceProgress& progress) override;
  void Abandon() override;

  // The window the next row goes to; none before the first activation.
  HWND Target() const { return target_; }

  static DeliveryTarget AsTarget(HWND window);
  static HWND AsWindow(DeliveryTarget target);

 private:
  HWND TargetAfterActivation() const;
  // Describes `layout` unless it is the one described last.
  void KnowLayout(HKL layout);

  std::function<HWND()> lostActivation_;
  HWND target_ = nullptr;
  HWND focus_ = nullptr;      // the target's focus when it was last found ready
  HWND unpainted_ = nullptr;  // a focus that did not paint in time: not waited for
  // The target's keyboard layout, as the last row found it.
  HKL layout_ = nullptr;
  KeyboardDescription keyboard_;
  std::vector<INPUT> pressed_;   // keys we pressed and could not release yet
  bool capsLockTurned_ = false;  // and Caps Lock, turned off for a character
  DWORD accessKnownFor_ = 0;     // the process whose key access is access_
  KeyAccess access_ = KeyAccess::Unknown;
};

// Whether `hwnd` (or the top-level window it belongs to) is one of this process.
bool IsOwnWindow(HWND hwnd);

// Windows of the shell that are never where a row goes: the taskbars, the
// desktop and the Start menu.
bool IsShellWindow(HWND hwnd);

// The top-level window of another program that lies highest in the z-order
// and that a user works in: visible, not minimised, not the shell's, not a
// tool window, not owned by another, not cloaked, not always on top, not one
// that never takes the focus. Once ours has been activated and brought to the
// front, that is the window right below it. None when there is no such window.
HWND FrontWindowOfAnotherProgram();

// What the user holds down right now, read from the asynchronous key state.
HeldInput HeldInputNow();

// The mandatory integrity level of a process (its token's label, as the RID
// SECURITY_MANDATORY_*_RID), or none when it cannot be learnt: the process
// has gone, or it belongs to another account and will not let us see.
std::optional<DWORD> IntegrityLevelOf(HANDLE process);
std::optional<DWORD> IntegrityLevelOfProcess(DWORD processId);

// Windows (UIPI) drops the input of a program sent to a window of a process at
// a higher integrity level; an unknown level on either side is no refusal.
KeyAccess KeyAccessFor(std::optional<DWORD> ours, std::optional<DWORD> theirs);

// The keys of `inputs[0, sent)` pressed and not released since: what a
// SendInput that stopped short leaves down.
std::vector<INPUT> KeysLeftDown(const std::vector<INPUT>& inputs, size_t sent);

}  // namespace vexo
