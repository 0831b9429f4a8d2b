#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

class QLocalServer;

namespace vexo {

// One running copy per user and display: a later start hands over to the
// running one (which brings its window back) and ends before it shows any
// window, so it never becomes the application the row is typed into.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // How long a later start waits for the running copy to answer.
  static constexpr std::chrono::milliseconds kAnswerLimit{2000};

  // The channel's name for this user on this display or Wayland session.
  static QString ChannelName();

  explicit SingleInstance(QString name = ChannelName());
  ~SingleInstance() override;

  // True when a running copy was reached and has brought its window back:
  // this copy should end now.
  bool HandOverToRunningCopy() const;

  // Becomes the running copy; a channel left behind by a copy that was killed
  // is taken over. False when it cannot listen (the program still runs, alone).
  bool Listen();

 signals:
  // A later start asked for the window.
  void WindowWanted();

 private:
  QString name_;
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace vexo
