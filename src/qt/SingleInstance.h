#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

#include "window/StartRequest.h"

class QLocalServer;

namespace vexo {

// One running copy per user and display: a later start hands over to the
// running one (which brings its window back) and ends before it shows any
// window, so it never becomes the application the row is typed into.
//
// The channel is a local socket in a directory only the user can enter, and
// both ends talk only to a process of the same user. The exchange is a few
// bytes (and the names of files to load, at most kMaxFilesBytes) within a
// fixed time: whatever the other end does, a later start knows within
// kAnswerLimit whether a copy of the user's runs and took its request.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // The whole exchange of a later start with the running copy, from
  // connecting to the answer, takes at most this; so does a request at the
  // running copy.
  static constexpr std::chrono::milliseconds kAnswerLimit = kHandOverAnswerLimit;
  // The most that the names of the files to load may take (with a separator
  // each).
  static constexpr qint64 kMaxFilesBytes = static_cast<qint64>(kMaxHandedOverNames);

  // The channel's name for this user on this display or Wayland session:
  // in $XDG_RUNTIME_DIR when that is private to the user, else in vexo-<uid>
  // in the temporary folder, made private by Vexo. Empty when neither can be
  // used; `problem` then says why.
  static QString ChannelName(QString* problem = nullptr);

  // This user's channel on this display. Without one, this start works alone
  // and says why in one line on stderr.
  SingleInstance();
  // The channel `name`, spoken only with processes of `user`.
  explicit SingleInstance(QString name, uid_t user = geteuid());
  ~SingleInstance() override;

  // HandedOver when a running copy of this user has brought its window back
  // and taken the `files` to load (absolute paths); NoAnswer when one was
  // reached but did not answer in time; NoneRuns when nobody listens, or only
  // another user's process.
  HandOverOutcome HandOverToRunningCopy(const QStringList& files = {}) const;

  // Becomes the running copy; a channel left behind by a copy that was killed,
  // or held by another user's process, is taken over. False when it cannot
  // listen, or a copy of this user listens already (the program still runs,
  // alone).
  bool Listen();

 signals:
  // A later start asked for the window.
  void WindowWanted();
  // A later start was given files to load (absolute paths); it comes after
  // the later start has its answer.
  void FilesWanted(const QStringList& files);

 private:
  QString name_;
  uid_t user_;
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace vexo
