#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "keystrokes/DeliveryBackend.h"
#include "keystrokes/DeliveryDecision.h"
#include "keystrokes/DeliveryTimer.h"
#include "keystrokes/HandOver.h"
#include "keystrokes/Keystrokes.h"

namespace vexo {

// Delivers chosen rows into the application the user left for our window, the
// same way on every desktop; the backend supplies the desktop's facts and acts.
//
// Rows are typed one after another, each whole: a row waits until its target
// is active and focused again and the user has let go of every key
// (DecideDelivery), then goes in step by step (TypeStep: postcode, Tab, name,
// a piece in one or more steps), the target checked before every step; or,
// where the backend types whole rows, in one step (TypeRow), checked just
// before. A row that cannot be typed whole is given up: whatever it had typed
// stays, nothing more goes anywhere, and it and every row waiting behind it
// go to the clipboard with one line that says why and what was typed already.
class KeystrokeDelivery : public KeystrokeSender {
 public:
  KeystrokeDelivery(std::unique_ptr<DeliveryBackend> backend, std::unique_ptr<HandOver> handOver,
                    std::unique_ptr<DeliveryTimer> timer, DeliveryLimits limits = {});
  ~KeystrokeDelivery() override;
  KeystrokeDelivery(const KeystrokeDelivery&) = delete;
  KeystrokeDelivery& operator=(const KeystrokeDelivery&) = delete;

  bool CanType() const override { return backend_->CanType(); }
  void NoteOurWindowActivated() override { backend_->NoteOurWindowActivated(); }
  void Send(const KeystrokeSequence& keys) override;

  // Rows waiting or being typed.
  size_t Pending() const { return rows_.size(); }

 private:
  struct Row {
    KeystrokeSequence pieces;
    std::vector<PieceMethod> methods;  // one per piece
    DeliveryTarget target = 0;
    bool pasteOnClipboard = false;  // its pasted piece is on the clipboard
    // The clipboard holds one piece at a time: a row with two to paste
    // cannot be delivered as it is, and goes whole to the clipboard.
    bool twoToPaste = false;
  };

  void Poll();
  void StartWaiting();
  // Types the head row: step after step while the target stays ready, or as
  // a whole row; gives it up when the target is lost or typing fails.
  void TypeHead();
  void TypeWholeHead();
  void FinishHead();
  void PutPasteOnClipboard(Row& row);
  void GiveUp(const std::string& why);

  std::unique_ptr<DeliveryBackend> backend_;
  std::unique_ptr<HandOver> handOver_;
  std::unique_ptr<DeliveryTimer> timer_;
  DeliveryLimits limits_;

  std::deque<Row> rows_;
  // The head row's state.
  bool typing_ = false;  // its first step has been made
  size_t piece_ = 0;
  PieceProgress progress_;
  std::chrono::milliseconds waitingSince_{0};
  std::chrono::milliseconds resumeAt_{0};
  // Since when the backend has been getting ready, while it is.
  std::optional<std::chrono::milliseconds> preparingSince_;
  bool activationAsked_ = false;
  bool activationRefused_ = false;
};

}  // namespace vexo
