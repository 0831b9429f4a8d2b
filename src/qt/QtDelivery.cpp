#include "qt/QtDelivery.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSocketNotifier>

#include "keystrokes/KeystrokeDelivery.h"

namespace vexo {
namespace {

// The delivery, with the backend's connection watched on the event loop; the
// watcher goes first, so it never reaches a backend that is gone.
class WatchedDelivery : public KeystrokeSender {
 public:
  WatchedDelivery(std::unique_ptr<KeystrokeSender> delivery, QtEventSource events)
      : delivery_(std::move(delivery)),
        notifier_(std::make_unique<QSocketNotifier>(events.fd, QSocketNotifier::Read)) {
    QObject::connect(notifier_.get(), &QSocketNotifier::activated,
                     [read = std::move(events.read)] { read(); });
  }
  bool CanType() const override { return delivery_->CanType(); }
  void NoteOurWindowActivated() override { delivery_->NoteOurWindowActivated(); }
  void Send(const KeystrokeSequence& keys) override { delivery_->Send(keys); }

 private:
  std::unique_ptr<KeystrokeSender> delivery_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace

QtDeliveryTimer::QtDeliveryTimer() {
  clock_.start();
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (tick_) tick_();
  });
}

std::chrono::milliseconds QtDeliveryTimer::Now() const {
  return std::chrono::milliseconds(clock_.elapsed());
}

void QtDeliveryTimer::Start(std::chrono::milliseconds interval, std::function<void()> tick) {
  tick_ = std::move(tick);
  timer_.setInterval(interval);
  if (!timer_.isActive()) timer_.start();
}

void QtDeliveryTimer::Stop() { timer_.stop(); }

void QtHandOver::SetClipboard(const std::string& utf8) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(utf8));
}

void QtHandOver::ShowNotice(const std::string& utf8Line) {
  notice_.Show(QString::fromStdString(utf8Line));
}

std::unique_ptr<KeystrokeSender> MakeQtDelivery(std::unique_ptr<DeliveryBackend> backend,
                                                QtEventSource events) {
  auto delivery = std::make_unique<KeystrokeDelivery>(
      std::move(backend), std::make_unique<QtHandOver>(), std::make_unique<QtDeliveryTimer>());
  if (events.fd < 0) return delivery;
  return std::make_unique<WatchedDelivery>(std::move(delivery), std::move(events));
}

bool QtApplicationLostFocus() {
  return QGuiApplication::applicationState() != Qt::ApplicationActive &&
         QGuiApplication::focusWindow() == nullptr;
}

}  // namespace vexo
