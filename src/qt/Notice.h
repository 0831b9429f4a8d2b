#pragma once

#include <QLabel>
#include <QString>
#include <QTimer>
#include <memory>

namespace vexo {

// A one-line message at the bottom of the screen that never takes the focus
// (so it cannot catch the keys meant for another application), mirrored on
// stderr. It disappears after a few seconds or when clicked.
class Notice {
 public:
  void Show(const QString& line);

 private:
  std::unique_ptr<QLabel> label_;
  QTimer hideTimer_;
};

}  // namespace vexo
