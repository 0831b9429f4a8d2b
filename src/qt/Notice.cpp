#include "qt/Notice.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>

#include "window/Form1Design.h"

namespace vexo {
namespace {

// Distance of a notice from the bottom of the screen, in pixels.
constexpr int kNoticeMargin = 48;

class ClickToHideLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void mousePressEvent(QMouseEvent*) override { hide(); }
};

const QString kNoticeObjectName = QStringLiteral("vexo-notice");

// Screen readers announce an object with the alert role when it appears (a
// plain label would be read only when the user goes to it).
QAccessibleInterface* NoticeAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String("QLabel") && object != nullptr &&
      object->objectName() == kNoticeObjectName)
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
  return nullptr;
}

void Announce(QLabel& label, const QString& line) {
  label.setAccessibleName(line);
  QAccessibleEvent alert(&label, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

}  // namespace

void Notice::Show(const QString& line) {
  std::fprintf(stderr, "%s\n", line.toUtf8().constData());
  std::fflush(stderr);
  if (label_ == nullptr) {
    // Before the label exists: its accessible object is made once, on demand.
    static const bool factoryInstalled = [] {
      QAccessible::installFactory(NoticeAccessible);
      return true;
    }();
    (void)factoryInstalled;
    // A tooltip window is override-redirect on X11: the window manager never
    // gives it the focus.
    label_ = std::make_unique<ClickToHideLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint |
                                                             Qt::WindowStaysOnTopHint |
                                                             Qt::WindowDoesNotAcceptFocus);
    label_->setAttribute(Qt::WA_ShowWithoutActivating);
    label_->setObjectName(kNoticeObjectName);
    label_->setMargin(8);
    label_->setStyleSheet("QLabel { background: #ffffe1; color: black; border: 1px solid gray; }");
    hideTimer_.setSingleShot(true);
    QObject::connect(&hideTimer_, &QTimer::timeout, label_.get(), &QWidget::hide);
  }
  label_->setText(line);
  // adjustSize() would cut a top-level window to two thirds of the screen.
  label_->resize(label_->sizeHint());
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area = screen->availableGeometry();
    label_->resize(label_->sizeHint().boundedTo(area.size()));
    label_->move(area.center().x() - label_->width() / 2,
                 area.bottom() - label_->height() - kNoticeMargin);
  }
  label_->show();
  Announce(*label_, line);
  hideTimer_.start(design::kNoticeDuration);
}

}  // namespace vexo
