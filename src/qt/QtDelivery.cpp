#include "qt/QtDelivery.h"

#include <QClipboard>
#include <QGuiApplication>

#include "keystrokes/KeystrokeDelivery.h"

namespace vexo {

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

std::unique_ptr<KeystrokeSender> MakeQtDelivery(std::unique_ptr<DeliveryBackend> backend) {
  return std::make_unique<KeystrokeDelivery>(std::move(backend), std::make_unique<QtHandOver>(),
                                             std::make_unique<QtDeliveryTimer>());
}

}  // namespace vexo
