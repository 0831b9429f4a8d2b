#include "x11/X11Backend.h"

#include <unistd.h>

#include <chrono>
#include <string_view>

#include "text/Catalogue.h"
#include "x11/TypingText.h"
#include "x11/XdoTyper.h"

namespace vexo::x11 {
namespace {

StepResult Failure(const XdoTyper::Outcome& outcome) {
  return StepResult::Failed(
      outcome.kind == XdoTyper::Outcome::Kind::FocusElsewhere ? FocusLostReason() : outcome.error);
}

}  // namespace

X11Backend::X11Backend(std::unique_ptr<X11Session> session, std::function<WindowId()> ourWindow,
                       std::unique_ptr<DeliveryTimer> restoreTimer,
                       std::function<bool()> inputMethodRuns)
    : x11_(std::move(session)),
      ourWindow_(std::move(ourWindow)),
      restoreTimer_(std::move(restoreTimer)),
      inputMethodRuns_(std::move(inputMethodRuns)) {
  // The application the user started Vexo from, until another one is active.
  NoteActiveWindow();
}

X11Backend::~X11Backend() {
  restoreTimer_->Stop();
  typer_.reset();
  x11_->RestoreKeymap();
}

int X11Backend::ConnectionFd() const {
  return x11_->ConnectionFd();
}

void X11Backend::ProcessEvents() {
  // Reading the active window can pull further events off the socket into
  // Xlib's queue, where a watcher of the socket would not see them.
  while (x11_->ProcessEvents()) NoteActiveWindow();
}

bool X11Backend::NeverTheTarget(WindowId window) const {
  if (ourWindow_ && window == ourWindow_()) return true;
  // Our message boxes and notices are ours too.
  if (x11_->WindowPid(window) == static_cast<long>(getpid())) return true;
  return x11_->IsShellWindow(window);
}

void X11Backend::NoteActiveWindow() {
  const WindowId active = x11_->ActiveWindow();
  if (active == 0) return;
  if (!NeverTheTarget(active)) {
    previous_.NoteOtherActive(active);
  } else if (ourWindow_ && active == ourWindow_()) {
    // Our window became active. Qt does not report it when the focus comes
    // back soon after it left; the desktop does.
    previous_.NoteOurWindowActive();
  }
}

void X11Backend::NoteOurWindowActivated() {
  // Catches up with changes whose events have not been read yet.
  ProcessEvents();
  NoteActiveWindow();
  previous_.NoteOurWindowActive();
  // libxdo reads the keyboard map when it connects, and the user may have
  // switched layouts since the last row: a fresh typer for the next row,
  // opened now rather than when every millisecond counts.
  typer_.reset();
  EnsureTyper();
}

DeliveryTarget X11Backend::ChooseTarget() {
  return previous_.Target();
}

bool X11Backend::TargetReady(DeliveryTarget target) {
  return x11_->ActiveWindow() == target && x11_->FocusIsWithin(target);
}

bool X11Backend::ActivateTarget(DeliveryTarget target) {
  // Some window managers focus nothing when a window goes, or lose track
  // when it is hidden while they iconify it.
  return x11_->RequestActivation(target);
}

HeldInput X11Backend::Held() {
  return x11_->Held();
}

StepResult X11Backend::TypeStep(DeliveryTarget target, const Keystroke& piece,
                                PieceMethod /*method*/, PieceProgress& progress) {
  restoreTimer_->Stop();
  // The row began when nothing was held; a key pressed since would change
  // what the next keys type.
  if (x11_->Held() == HeldInput::Keys) return StepResult::Failed(KeyPressedWhileTypingReason());
  // Where an input method runs, keys go one at a time, a gap apart.
  const auto nextKeyAt = pendingKeys_.NextKeyAt(inputMethodRuns_());
  const auto now = KeysInInputMethod::Clock::now();
  if (now < nextKeyAt)
    return StepResult::Again(std::chrono::ceil<std::chrono::milliseconds>(nextKeyAt - now));
  if (piece.IsTab()) return TypeTab(target, progress);
  return TypeText(target, piece.Characters(), progress);
}

StepResult X11Backend::TypeTab(WindowId target, PieceProgress& progress) {
  if (!EnsureTyper()) return StepResult::Failed(text::Text(text::Key::XdoCannotOpenDisplay));
  const XdoTyper::Outcome outcome = typer_->TypeTab(target);
  pendingKeys_.NoteKeys(1, KeysInInputMethod::Clock::now());
  RestoreKeymapLater();
  if (outcome.kind != XdoTyper::Outcome::Kind::Typed) return Failure(outcome);
  progress.typed = 1;
  return StepResult::Done();
}

StepResult X11Backend::TypeText(WindowId target, const std::u32string& text,
                                PieceProgress& progress) {
  if (restoreBeforeNext_) {
    RestoreKeymapNow();
  }
  const std::u32string_view rest = std::u32string_view(text).substr(progress.typed);
  // A new piece, or the first after the keys were given back: keys for the
  // characters the layout lacks, and a typer that knows them.
  if (progress.typed == 0 || !keymapPlanned_) {
    const KeymapExtension extension = x11_->ExtendKeymap(DistinctCharacters(rest));
    keyless_ = extension.unplaced;
    keymapPlanned_ = true;
    // libxdo reads the keyboard map when it connects.
    if (extension.changed) typer_.reset();
  }
  const bool inputMethod = inputMethodRuns_();
  const size_t perStep = inputMethod ? 1 : kCharactersPerStep;
  size_t batch = NextTypingBatch(rest, keyless_, perStep);
  if (batch == 0 && !rest.empty()) {
    if (x11_->KeymapExtended()) {
      // More characters than free keys: give the keys back once the target
      // has read what they typed, then map the next characters.
      restoreBeforeNext_ = true;
      RestoreKeymapLater();
      return StepResult::Again(kKeymapRestoreDelay);
    }
    // Not a single free keycode on this keyboard: libxdo borrows one itself
    // for each character, which usually works.
    batch = NextTypingBatch(rest, {}, perStep);
  }
  if (batch > 0) {
    if (!EnsureTyper()) return StepResult::Failed(text::Text(text::Key::XdoCannotOpenDisplay));
    const XdoTyper::Outcome outcome = typer_->Type(target, rest.substr(0, batch));
    pendingKeys_.NoteKeys(batch, KeysInInputMethod::Clock::now());
    RestoreKeymapLater();
    if (outcome.kind != XdoTyper::Outcome::Kind::Typed) return Failure(outcome);
  }
  progress.typed += batch;
  if (progress.typed >= text.size()) {
    keymapPlanned_ = false;
    return StepResult::Done();
  }
  return StepResult::Again(inputMethod ? InputMethodPacing{}.keyGap : kStepPause);
}

bool X11Backend::EnsureTyper() {
  if (typer_ == nullptr) typer_ = XdoTyper::Open();
  return typer_ != nullptr;
}

void X11Backend::Abandon() {
  // Every key went down and up within its step, and Caps Lock was locked
  // again after each. The borrowed keys may still be on their way into the
  // target: they are given back on the timer, not now.
  keymapPlanned_ = false;
  restoreBeforeNext_ = false;
  typer_.reset();
  RestoreKeymapLater();
}

void X11Backend::RestoreKeymapLater() {
  if (!x11_->KeymapExtended()) return;
  restoreTimer_->Stop();
  restoreTimer_->Start(kKeymapRestoreDelay, [this] { RestoreKeymapNow(); });
}

void X11Backend::RestoreKeymapNow() {
  restoreTimer_->Stop();
  x11_->RestoreKeymap();
  restoreBeforeNext_ = false;
  keymapPlanned_ = false;
  typer_.reset();
}

}  // namespace vexo::x11
