#pragma once

#include "qt/Notice.h"
#include "keystrokes/Keystrokes.h"

namespace vexo {

// Where no backend can type: the row goes to the clipboard, and a notice says
// how to paste it.
class ClipboardKeystrokeSender : public KeystrokeSender {
 public:
  bool CanType() const override { return false; }
  void RememberPreviousApplication() override {}
  void Send(const KeystrokeSequence& keys) override;

 private:
  bool explained_ = false;
  Notice notice_;
};

}  // namespace vexo
