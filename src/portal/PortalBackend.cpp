#include "portal/PortalBackend.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <chrono>

#include "text/Catalogue.h"

namespace vexo::portal {
namespace {

using namespace std::chrono_literals;

// How soon the delivery looks again while the portal answers a key event;
// the next event itself goes as soon as the answer is in.
constexpr std::chrono::milliseconds kAnswerPoll = 1ms;
// X11 key events carry the group above the eight real modifiers.
constexpr uint32_t kRealModifiers = 0xff;

}  // namespace

PortalBackend::PortalBackend(QDBusConnection bus, RestoreTokenFile tokens,
                             std::function<std::string()> keymapText,
                             std::function<bool()> ourApplicationLostFocus,
                             std::function<bool()> inputMethodRuns)
    : session_(std::move(bus), std::move(tokens)),
      currentKeymap_(std::move(keymapText)),
      ourApplicationLostFocus_(std::move(ourApplicationLostFocus)),
      inputMethodRuns_(std::move(inputMethodRuns)) {
  // Our window's key events tell the keyboard's state.
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  RefreshLayout();
}

PortalBackend::~PortalBackend() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  if (piece_ != nullptr || !down_.empty()) Abandon();
  session_.Close();
}

Readiness PortalBackend::GetReady() {
  switch (session_.GetState()) {
    case RemoteDesktopSession::State::Idle:
      // The first row of a run opens the session: the desktop may ask the
      // user, and no time limit runs meanwhile.
      session_.Open();
      return Readiness::Preparing();
    case RemoteDesktopSession::State::Opening:
      return Readiness::Preparing();
    case RemoteDesktopSession::State::Open:
      return Readiness::Ready();
    case RemoteDesktopSession::State::Over:
      break;
  }
  // Reported once; the next row asks again.
  std::string why = session_.Why();
  session_.Forget();
  return Readiness::Unavailable(std::move(why));
}

PieceMethod PortalBackend::MethodFor(const Keystroke& piece) {
  RefreshLayout();
  const bool inputMethod = inputMethodRuns_();
  const auto events = TypingEvents(piece, layout_.get(), state_, inputMethod);
  if (!events) return PieceMethod::Paste;
  // Paced for an input method, a long name with many capitals would take
  // well over a second: pasting is exact too, and quick.
  if (inputMethod && PacedTime(*events) > InputMethodPacing{}.longestTyping)
    return PieceMethod::Paste;
  return PieceMethod::Type;
}

StepResult PortalBackend::TypeStep(DeliveryTarget, const Keystroke& piece, PieceMethod method,
                                   PieceProgress& progress) {
  if (piece_ == nullptr) {
    RefreshLayout();
    piece_ = std::make_unique<Piece>();
    if (method == PieceMethod::Paste) {
      const std::optional<uint32_t> keyV =
          layout_ != nullptr ? layout_->EvdevCodeFor(U'v', state_) : std::nullopt;
      piece_->events = PasteEvents(keyV.value_or(kUsualKeyV));
    } else if (auto events = TypingEvents(piece, layout_.get(), state_, inputMethodRuns_())) {
      piece_->events = std::move(*events);
    } else {
      piece_.reset();
      return StepResult::Failed(text::Text(text::Key::LayoutChanged));
    }
  }
  // The next event goes when the last is answered, or once its pause is over.
  SendNext();
  if (!piece_->error.empty()) return StepResult::Failed(text::Text(text::Key::DesktopRefusedKey));
  const bool done = piece_->next == piece_->events.size() && !piece_->inFlight;
  if (method == PieceMethod::Paste)
    progress.typed = done ? piece.Length() : 0;
  else
    progress.typed = piece_->released;
  if (!done) return StepResult::Again(kAnswerPoll);
  piece_.reset();
  return StepResult::Done();
}

void PortalBackend::SendNext() {
  if (piece_ == nullptr || piece_->inFlight || !piece_->error.empty() ||
      piece_->next == piece_->events.size())
    return;
  const KeyEvent event = piece_->events[piece_->next];
  // No key goes into our own window: once it has the focus back, the
  // delivery sees it and gives the row up.
  if (event.pressed && !ourApplicationLostFocus_()) return;
  // Where an input method runs, a modifier waits until the keys before it
  // went through, and a key a gap after the last: the delivery's next step
  // tries again.
  const bool inputMethod = inputMethodRuns_();
  const KeysInInputMethod::Clock::time_point notBefore =
      event.modifier  ? pendingKeys_.SettledAt(inputMethod)
      : event.pressed ? pendingKeys_.NextKeyAt(inputMethod)
                      : KeysInInputMethod::Clock::time_point{};
  if (KeysInInputMethod::Clock::now() < notBefore) return;
  if (event.pressed)
    down_.insert({event.kind, event.value});
  else
    down_.erase({event.kind, event.value});
  piece_->inFlight = true;
  const uint64_t generation = generation_;
  const auto sentAt = KeysInInputMethod::Clock::now();
  session_.Send(event, [this, generation, event, sentAt](const std::string& error) {
    if (generation != generation_ || piece_ == nullptr) return;
    piece_->inFlight = false;
    if (!error.empty()) {
      piece_->error = error;
      return;
    }
    const auto answeredAt = KeysInInputMethod::Clock::now();
    if (event.modifier) {
      pendingKeys_.NoteSettled();
    } else if (!event.pressed) {
      ++piece_->released;
      pendingKeys_.NoteKeys(
          1, answeredAt,
          std::chrono::duration_cast<std::chrono::milliseconds>(answeredAt - sentAt));
    }
    ++piece_->next;
    SendNext();
  });
}

void PortalBackend::Abandon() {
  ++generation_;
  piece_.reset();
  // Sent after any event still on its way, so they come after it.
  for (const auto& [kind, value] : down_) session_.SendNow({kind, value, false});
  down_.clear();
}

void PortalBackend::RefreshLayout() {
  std::string text = currentKeymap_();
  if (text.empty() || text == keymapText_) return;
  if (auto layout = KeyboardLayout::FromKeymapText(text)) {
    layout_ = std::move(layout);
    keymapText_ = std::move(text);
  }
}

void PortalBackend::NoteKeyEvent(uint32_t xkbKeycode, uint32_t keysym, uint32_t modifiers) {
  RefreshLayout();
  if (layout_ != nullptr)
    state_ = layout_->StateFromKeyEvent(xkbKeycode, keysym, modifiers, state_);
}

bool PortalBackend::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    uint32_t modifiers = key->nativeModifiers();
    if (QGuiApplication::platformName() == QLatin1String("xcb")) modifiers &= kRealModifiers;
    if (key->nativeScanCode() != 0)
      NoteKeyEvent(key->nativeScanCode(), key->nativeVirtualKey(), modifiers);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vexo::portal
