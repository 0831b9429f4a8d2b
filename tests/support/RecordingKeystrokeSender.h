#pragma once

#include <vector>

#include "keystrokes/Keystrokes.h"

namespace vexo::test {

// The test backend: keeps what would have been typed into the other
// application, and how often the window said it became active.
class RecordingKeystrokeSender : public KeystrokeSender {
 public:
  struct Record {
    std::vector<KeystrokeSequence> sent;
    int activations = 0;  // our window was activated
  };

  // `record` outlives the sender, so a test can read it after handing the
  // sender to a window. `canType` is what the backend claims.
  explicit RecordingKeystrokeSender(Record& record, bool canType = true)
      : record_(record), canType_(canType) {}

  bool CanType() const override { return canType_; }
  void NoteOurWindowActivated() override { ++record_.activations; }
  void Send(const KeystrokeSequence& keys) override { record_.sent.push_back(keys); }

 private:
  Record& record_;
  bool canType_;
};

}  // namespace vexo::test
