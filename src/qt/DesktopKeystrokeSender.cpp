#include "qt/DesktopKeystrokeSender.h"

#include <unistd.h>

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QWidget>
#include <cstdio>

#include "x11/TypingText.h"
#include "x11/XdoTyper.h"

namespace vexo {

namespace {

// How long a notice stays on the screen.
constexpr std::chrono::milliseconds kNoticeDuration{6000};
// Distance of a notice from the bottom of the screen, in pixels.
constexpr int kNoticeMargin = 48;

class ClickToHideLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void mousePressEvent(QMouseEvent*) override { hide(); }
};

}  // namespace

void Notice::Show(const QString& line) {
  std::fprintf(stderr, "%s\n", line.toUtf8().constData());
  std::fflush(stderr);
  if (label_ == nullptr) {
    // A tooltip window is override-redirect on X11: the window manager never
    // gives it the focus.
    label_ = std::make_unique<ClickToHideLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint |
                                                             Qt::WindowStaysOnTopHint |
                                                             Qt::WindowDoesNotAcceptFocus);
    label_->setAttribute(Qt::WA_ShowWithoutActivating);
    label_->setMargin(8);
    label_->setStyleSheet("QLabel { background: #ffffe1; color: black; border: 1px solid gray; }");
    hideTimer_.setSingleShot(true);
    QObject::connect(&hideTimer_, &QTimer::timeout, label_.get(), &QWidget::hide);
  }
  label_->setText(line);
  label_->adjustSize();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area = screen->availableGeometry();
    label_->move(area.center().x() - label_->width() / 2,
                 area.bottom() - label_->height() - kNoticeMargin);
  }
  label_->show();
  hideTimer_.start(kNoticeDuration);
}

DesktopKeystrokeSender::DesktopKeystrokeSender(QWidget* ourWindow,
                                               std::unique_ptr<x11::X11Session> session)
    : ourWindow_(ourWindow), x11_(std::move(session)) {
  events_ = std::make_unique<QSocketNotifier>(x11_->ConnectionFd(), QSocketNotifier::Read);
  connect(events_.get(), &QSocketNotifier::activated, this, [this] {
    // Reading the active window can pull further events off the socket into
    // Xlib's queue, where the notifier would not see them.
    while (x11_->ProcessEvents()) RememberActiveWindow();
  });
  if (ourWindow_ != nullptr) ourWindow_->installEventFilter(this);
  pollTimer_.setInterval(kPollInterval);
  connect(&pollTimer_, &QTimer::timeout, this, &DesktopKeystrokeSender::Poll);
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

DesktopKeystrokeSender::~DesktopKeystrokeSender() {
  if (ourWindow_ != nullptr) ourWindow_->removeEventFilter(this);
  x11_->RestoreKeymap();
}

bool DesktopKeystrokeSender::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ourWindow_ && event->type() == QEvent::WindowActivate) {
    // Catches up with changes whose events have not been read yet.
    x11_->ProcessEvents();
    RememberActiveWindow();
  }
  return false;
}

bool DesktopKeystrokeSender::IsOurs(x11::WindowId window) const {
  if (ourWindow_ != nullptr && window == static_cast<x11::WindowId>(ourWindow_->effectiveWinId())) {
    return true;
  }
  // Our message boxes and notices are ours too.
  return x11_->WindowPid(window) == static_cast<long>(getpid());
}

void DesktopKeystrokeSender::RememberActiveWindow() {
  x11::WindowId active = x11_->ActiveWindow();
  if (active != 0 && !IsOurs(active)) previous_ = active;
}

void DesktopKeystrokeSender::Send(const KeystrokeSequence& keys) {
  pending_.push_back(keys);
  if (pending_.size() > 1 || !typingRest_.empty()) return;  // already under way
  target_ = previous_;
  waited_.start();
  pollTimer_.start();
  Poll();
}

bool DesktopKeystrokeSender::TargetHasFocus() const {
  return x11_->ActiveWindow() == target_ && x11_->FocusIsWithin(target_);
}

void DesktopKeystrokeSender::Poll() {
  if (pending_.empty()) {
    pollTimer_.stop();
    return;
  }
  if (target_ == 0) {
    GiveUp(QStringLiteral("Vexo heeft niets getypt: er was geen ander venster actief voor Vexo."));
    return;
  }
  auto waited = std::chrono::milliseconds(waited_.elapsed());
  if (!TargetHasFocus()) {
    if (waited >= kFocusLimit) {
      GiveUp(QStringLiteral("Vexo heeft niets getypt: het vorige venster kreeg de focus niet "
                            "terug binnen %1 ms.")
                 .arg(kFocusLimit.count()));
    }
    return;
  }
  x11::HeldKeys held = x11_->Held();
  if (held == x11::HeldKeys::Nothing ||
      (held == x11::HeldKeys::ModifiersOrButtons && waited >= kKeyReleaseLimit)) {
    // Modifiers still held after the limit are released while typing; a held
    // mouse button does not change what the keys type.
    Deliver();
  } else if (waited >= kKeyReleaseLimit) {
    GiveUp(QStringLiteral("Vexo heeft niets getypt: er bleef een toets ingedrukt."));
  }
}

void DesktopKeystrokeSender::Deliver() {
  pollTimer_.stop();
  for (const KeystrokeSequence& keys : pending_) {
    for (x11::TypingPiece& piece : x11::TypingPieces(keys)) typingRest_.push_back(std::move(piece));
  }
  pending_.clear();
  restoreTimer_.stop();
  TypeNextBatch();
}

void DesktopKeystrokeSender::TypeNextBatch() {
  std::u32string unplaced = x11_->ExtendKeymap(x11::DistinctCharacters(typingRest_));
  std::vector<x11::TypingPiece> batch = x11::TakeTypablePrefix(typingRest_, unplaced);
  if (batch.empty() && !x11_->KeymapExtended()) {
    // Not a single free keycode on this keyboard: libxdo borrows one itself
    // for each character, which usually works.
    batch.swap(typingRest_);
  }
  std::string error = batch.empty() ? std::string() : x11::TypeWithXdo(batch);
  if (!error.empty()) {
    typingRest_.clear();
    notice_.Show(QStringLiteral("Vexo kon niet typen: ") + QString::fromStdString(error) + ".");
  }
  if (typingRest_.empty()) {
    Finish();
    return;
  }
  // More characters than free keys: give the keys back once the target has
  // read this batch, then map the next characters.
  nextBatchTimer_.start(kKeymapRestoreDelay);
}

void DesktopKeystrokeSender::Finish() {
  if (x11_->KeymapExtended()) restoreTimer_.start(kKeymapRestoreDelay);
  if (!pending_.empty()) {
    waited_.start();
    pollTimer_.start();
  }
}

void DesktopKeystrokeSender::GiveUp(const QString& reason) {
  pollTimer_.stop();
  pending_.clear();
  typingRest_.clear();
  notice_.Show(reason);
}

void ClipboardKeystrokeSender::Send(const KeystrokeSequence& keys) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(x11::ClipboardText(keys)));
  QString hint = QStringLiteral("De gekozen regel staat op het klembord: plak hem met Ctrl+V.");
  if (!explained_) {
    explained_ = true;
    hint = QStringLiteral(
               "Geen X11-sessie (Wayland): Vexo kan niet zelf in een ander programma "
               "typen. ") +
           hint;
  }
  notice_.Show(hint);
}

}  // namespace vexo
