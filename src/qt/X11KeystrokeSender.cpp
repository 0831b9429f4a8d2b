#include "qt/X11KeystrokeSender.h"

#include <unistd.h>

#include <QSocketNotifier>
#include <QWidget>

#include "qt/ClipboardFallback.h"
#include "x11/TypingText.h"
#include "x11/XdoTyper.h"

namespace vexo {

X11KeystrokeSender::X11KeystrokeSender(QWidget* ourWindow,
                                               std::unique_ptr<x11::X11Session> session)
    : ourWindow_(ourWindow), x11_(std::move(session)) {
  events_ = std::make_unique<QSocketNotifier>(x11_->ConnectionFd(), QSocketNotifier::Read);
  connect(events_.get(), &QSocketNotifier::activated, this, [this] {
    // Reading the active window can pull further events off the socket into
    // Xlib's queue, where the notifier would not see them.
    while (x11_->ProcessEvents()) RememberActiveWindow();
  });
  pollTimer_.setInterval(kPollInterval);
  connect(&pollTimer_, &QTimer::timeout, this, &X11KeystrokeSender::Poll);
  restoreTimer_.setSingleShot(true);
  connect(&restoreTimer_, &QTimer::timeout, this, [this] { x11_->RestoreKeymap(); });
  nextBatchTimer_.setSingleShot(true);
  connect(&nextBatchTimer_, &QTimer::timeout, this, [this] {
    x11_->RestoreKeymap();
    if (!TargetHasFocus()) {
      GiveUp(QStringLiteral("Vexo heeft het typen afgebroken: het venster verloor de focus."));
      return;
    }
    TypeNextBatch();
  });
  // The application the user started Vexo from, until another one is active.
  RememberActiveWindow();
}

X11KeystrokeSender::~X11KeystrokeSender() {
  x11_->RestoreKeymap();
}

void X11KeystrokeSender::RememberPreviousApplication() {
  // Catches up with changes whose events have not been read yet.
  x11_->ProcessEvents();
  RememberActiveWindow();
}

bool X11KeystrokeSender::IsOurs(x11::WindowId window) const {
  if (ourWindow_ != nullptr && window == static_cast<x11::WindowId>(ourWindow_->effectiveWinId())) {
    return true;
  }
  // Our message boxes and notices are ours too.
  return x11_->WindowPid(window) == static_cast<long>(getpid());
}

void X11KeystrokeSender::RememberActiveWindow() {
  x11::WindowId active = x11_->ActiveWindow();
  if (active != 0 && !IsOurs(active)) previous_ = active;
}

void X11KeystrokeSender::Send(const KeystrokeSequence& keys) {
  pending_.push_back(keys);
  if (pending_.size() > 1 || !typingRest_.empty()) return;  // already under way
  target_ = previous_;
  waited_.start();
  pollTimer_.start();
  Poll();
}

bool X11KeystrokeSender::TargetHasFocus() const {
  return x11_->ActiveWindow() == target_ && x11_->FocusIsWithin(target_);
}

void X11KeystrokeSender::Poll() {
  if (pending_.empty()) {
    pollTimer_.stop();
    return;
  }
  DeliveryCheck check;
  check.targetKnown = target_ != 0;
  check.targetFocused = check.targetKnown && TargetHasFocus();
  // The keyboard matters only once the target has the focus back.
  if (check.targetFocused) check.held = x11_->Held();
  check.waited = std::chrono::milliseconds(waited_.elapsed());
  const DeliveryDecision decision = DecideDelivery(check, limits_);
  switch (decision.action) {
    case DeliveryAction::Wait:
      break;
    case DeliveryAction::Type:
      Deliver();
      break;
    case DeliveryAction::GiveUp:
      GiveUp(QString::fromStdString("Vexo heeft niets getypt: " + decision.why + "."));
      break;
  }
}

void X11KeystrokeSender::Deliver() {
  pollTimer_.stop();
  typing_ = pending_;
  for (const KeystrokeSequence& keys : pending_) {
    for (x11::TypingPiece& piece : x11::TypingPieces(keys)) typingRest_.push_back(std::move(piece));
  }
  pending_.clear();
  restoreTimer_.stop();
  TypeNextBatch();
}

void X11KeystrokeSender::TypeNextBatch() {
  std::u32string unplaced = x11_->ExtendKeymap(x11::DistinctCharacters(typingRest_));
  std::vector<x11::TypingPiece> batch = x11::TakeTypablePrefix(typingRest_, unplaced);
  if (batch.empty() && !x11_->KeymapExtended()) {
    // Not a single free keycode on this keyboard: libxdo borrows one itself
    // for each character, which usually works.
    batch.swap(typingRest_);
  }
  std::string error;
  if (!batch.empty()) {
    // libxdo reads the keyboard map when it connects: a connection of its own
    // for each batch, made after the map got this batch's keys.
    const auto typer = x11::XdoTyper::Open();
    error = typer != nullptr ? typer->Type(batch) : "libxdo kon het X-scherm niet openen";
  }
  if (!error.empty()) {
    GiveUp(QStringLiteral("Vexo kon niet typen: ") + QString::fromStdString(error));
    return;
  }
  if (typingRest_.empty()) {
    Finish();
    return;
  }
  // More characters than free keys: give the keys back once the target has
  // read this batch, then map the next characters.
  nextBatchTimer_.start(kKeymapRestoreDelay);
}

void X11KeystrokeSender::Finish() {
  typing_.clear();
  if (x11_->KeymapExtended()) restoreTimer_.start(kKeymapRestoreDelay);
  if (!pending_.empty()) {
    waited_.start();
    pollTimer_.start();
  }
}

// Whatever was not typed goes to the clipboard, so the user can paste it.
void X11KeystrokeSender::GiveUp(const QString& reason) {
  pollTimer_.stop();
  nextBatchTimer_.stop();
  std::vector<KeystrokeSequence> rows = std::move(typing_);
  rows.insert(rows.end(), pending_.begin(), pending_.end());
  typing_.clear();
  pending_.clear();
  typingRest_.clear();
  HandOverByClipboard(rows, reason, notice_);
  if (x11_->KeymapExtended()) restoreTimer_.start(kKeymapRestoreDelay);
}

}  // namespace vexo
