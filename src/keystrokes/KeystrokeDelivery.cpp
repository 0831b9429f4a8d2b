#include "keystrokes/KeystrokeDelivery.h"

#include <algorithm>

#include "keystrokes/GiveUpLine.h"
#include "keystrokes/RowKeystrokes.h"
#include "text/Catalogue.h"

namespace vexo {
namespace {

// Steps a backend may ask to follow at once, within one tick of the timer,
// before the event loop gets its turn again.
constexpr int kStepsPerTick = 64;

}  // namespace

KeystrokeDelivery::KeystrokeDelivery(std::unique_ptr<DeliveryBackend> backend,
                                     std::unique_ptr<HandOver> handOver,
                                     std::unique_ptr<DeliveryTimer> timer, DeliveryLimits limits)
    : backend_(std::move(backend)),
      handOver_(std::move(handOver)),
      timer_(std::move(timer)),
      limits_(limits) {}

KeystrokeDelivery::~KeystrokeDelivery() {
  timer_->Stop();
  // Nothing may stay pressed in the target when the program ends mid-row.
  if (typing_) backend_->Abandon();
}

void KeystrokeDelivery::Send(const KeystrokeSequence& keys) {
  Row row;
  row.pieces = keys;
  row.target = backend_->ChooseTarget();
  for (const Keystroke& piece : row.pieces)
    row.methods.push_back(piece.IsTab() ? PieceMethod::Type : backend_->MethodFor(piece));
  row.twoToPaste = std::count(row.methods.begin(), row.methods.end(), PieceMethod::Paste) > 1;
  rows_.push_back(std::move(row));
  // A paste needs the clipboard, and on some desktops only the window with the
  // focus may set it: now, unless a row ahead still needs the clipboard.
  const bool clipboardTaken =
      std::any_of(rows_.begin(), rows_.end() - 1, [](const Row& r) { return r.pasteOnClipboard; });
  if (!clipboardTaken) PutPasteOnClipboard(rows_.back());
  if (rows_.size() == 1) {
    StartWaiting();
    timer_->Start(limits_.poll, [this] { Poll(); });
    Poll();
  }
}

void KeystrokeDelivery::PutPasteOnClipboard(Row& row) {
  if (row.twoToPaste) return;
  for (size_t i = 0; i < row.pieces.size(); ++i) {
    if (row.methods[i] != PieceMethod::Paste) continue;
    handOver_->SetClipboard(ClipboardText({row.pieces[i]}));
    row.pasteOnClipboard = true;
    return;
  }
}

void KeystrokeDelivery::StartWaiting() {
  typing_ = false;
  piece_ = 0;
  progress_ = {};
  waitingSince_ = timer_->Now();
  resumeAt_ = waitingSince_;
  activationAsked_ = false;
  activationRefused_ = false;
  preparingSince_.reset();
}

void KeystrokeDelivery::Poll() {
  if (rows_.empty()) {
    timer_->Stop();
    return;
  }
  const auto now = timer_->Now();
  if (now < resumeAt_) return;
  if (typing_) {
    TypeHead();
    return;
  }
  const Readiness readiness = backend_->GetReady();
  if (readiness.state == Readiness::State::Unavailable) {
    GiveUp(readiness.why);
    return;
  }
  if (readiness.state == Readiness::State::Preparing) {
    // The user may be answering the desktop's question: no limit runs out
    // under them, and the wait starts again when the backend is ready.
    waitingSince_ = now;
    if (!preparingSince_) preparingSince_ = now;
    return;
  }
  if (preparingSince_) {
    const bool userMayHaveAnswered = now - *preparingSince_ >= limits_.answered;
    preparingSince_.reset();
    if (userMayHaveAnswered) {
      resumeAt_ = now + limits_.afterAnswer;
      waitingSince_ = resumeAt_;
      return;
    }
  }
  Row& row = rows_.front();
  DeliveryCheck check;
  check.targetKnown = row.target != 0;
  if (check.targetKnown) check.keyAccess = backend_->KeyAccessTo(row.target);
  check.targetFocused = check.targetKnown && backend_->TargetReady(row.target);
  // The keyboard matters only once the target has the focus back.
  if (check.targetFocused) check.held = backend_->Held();
  check.waited = now - waitingSince_;
  const DeliveryDecision decision = DecideDelivery(check, limits_);
  if (decision.action == DeliveryAction::Type && row.twoToPaste) {
    GiveUp(CannotTypeReason());
    return;
  }
  switch (decision.action) {
    case DeliveryAction::Wait:
      if (check.targetKnown && !check.targetFocused && !activationAsked_ &&
          check.waited >= limits_.activateAfter) {
        activationAsked_ = true;
        // A refusal is not the end: the window manager may still hand the
        // focus back on its own (Wine does, a moment later), so the row
        // waits on to the limit.
        activationRefused_ = !backend_->ActivateTarget(row.target);
      }
      return;
    case DeliveryAction::GiveUp:
      GiveUp(activationRefused_ && !check.targetFocused
                 ? text::Text(text::Key::CannotActivateTarget)
                 : decision.why);
      return;
    case DeliveryAction::Type:
      if (!row.pasteOnClipboard) PutPasteOnClipboard(row);
      typing_ = true;
      TypeHead();
      return;
  }
}

void KeystrokeDelivery::TypeHead() {
  if (backend_->TypesWholeRows()) {
    TypeWholeHead();
    return;
  }
  for (int step = 0; step < kStepsPerTick; ++step) {
    Row& row = rows_.front();
    if (piece_ == row.pieces.size()) {
      FinishHead();
      return;
    }
    // Nothing goes anywhere but the target: checked before every step.
    if (!backend_->TargetReady(row.target)) {
      GiveUp(FocusLostReason());
      return;
    }
    const StepResult result =
        backend_->TypeStep(row.target, row.pieces[piece_], row.methods[piece_], progress_);
    switch (result.kind) {
      case StepResult::Kind::Done:
        ++piece_;
        progress_ = {};
        break;
      case StepResult::Kind::Again:
        if (result.after.count() > 0) {
          resumeAt_ = timer_->Now() + result.after;
          return;
        }
        break;
      case StepResult::Kind::Failed:
        GiveUp(result.why);
        return;
    }
  }
  // A backend that asks to go on at once keeps going at the next tick.
}

void KeystrokeDelivery::TypeWholeHead() {
  Row& row = rows_.front();
  // Nothing goes anywhere but the target: checked right before.
  if (!backend_->TargetReady(row.target)) {
    GiveUp(FocusLostReason());
    return;
  }
  const StepResult result = backend_->TypeRow(row.target, row.pieces, piece_, progress_);
  switch (result.kind) {
    case StepResult::Kind::Done:
      FinishHead();
      return;
    case StepResult::Kind::Again:
      resumeAt_ = timer_->Now() + result.after;
      return;
    case StepResult::Kind::Failed:
      GiveUp(result.why);
      return;
  }
}

void KeystrokeDelivery::FinishHead() {
  rows_.pop_front();
  typing_ = false;
  if (rows_.empty()) {
    timer_->Stop();
    return;
  }
  // The next row waits on its own terms, and takes the clipboard now if its
  // name is pasted.
  StartWaiting();
  if (!rows_.front().pasteOnClipboard) PutPasteOnClipboard(rows_.front());
}

void KeystrokeDelivery::GiveUp(const std::string& why) {
  timer_->Stop();
  if (typing_) backend_->Abandon();
  std::string text;
  for (const Row& row : rows_) {
    if (!text.empty()) text += '\n';
    text += ClipboardText(row.pieces);
  }
  const TypedSoFar typed = typing_ ? TypedSoFar{piece_, progress_.typed} : TypedSoFar{};
  const std::string line = GiveUpLine(why, rows_.front().pieces, typed, rows_.size());
  rows_.clear();
  typing_ = false;
  handOver_->SetClipboard(text);
  handOver_->ShowNotice(line);
}

}  // namespace vexo
