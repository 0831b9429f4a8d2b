#include "qt/SingleInstance.h"

#include <sys/socket.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "qt/PrivateDirectory.h"

namespace vexo {
namespace {

constexpr std::string_view kRequest = "show\n";
constexpr std::string_view kAnswer = "ok\n";

int Millis(std::chrono::milliseconds limit) {
  return static_cast<int>(limit.count());
}

// What is left of the deadline, for Qt's waits (0 once it has passed).
int Left(const QDeadlineTimer& deadline) {
  return static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0));
}

// Whether the process at the other end of a connected local socket runs as
// `user`: the kernel's word, taken when the other end connected or listened.
bool PeerIs(const QLocalSocket& socket, uid_t user) {
  ucred peer{};
  socklen_t size = sizeof peer;
  const auto fd = static_cast<int>(socket.socketDescriptor());
  return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
         size == sizeof peer && peer.uid == user;
}

bool Is(const QByteArray& bytes, std::string_view expected) {
  return std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())) == expected;
}

// Ends a connection at once, without reading or writing more.
void Drop(QLocalSocket* client) {
  client->abort();
  client->deleteLater();
}

}  // namespace

QString SingleInstance::ChannelName(QString* problem) {
  // The display (or Wayland socket) tells sessions of the same user apart. A
  // Wayland socket is named relative to its runtime directory: two sessions
  // may both have "wayland-1".
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  QString where = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (!where.isEmpty() && !runtime.isEmpty() && QDir::isRelativePath(where))
    where = QDir(runtime).filePath(where);
  const QString display = qEnvironmentVariable("DISPLAY");
  if (!display.isEmpty()) where = QStringLiteral("x") + display;
  if (where.isEmpty()) where = QStringLiteral("none");
  const QString key = QString::fromLatin1(
      QCryptographicHash::hash(where.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
  const uid_t user = geteuid();
  const QString file = QStringLiteral("vexo-%1-%2").arg(user).arg(key);

  // The user's runtime directory, if it really is the user's alone; without
  // one (su, ssh -X, some display managers), a directory of Vexo's own in
  // the temporary folder, which nobody else may have made.
  if (!runtime.isEmpty() && WhyNotPrivate(QFile::encodeName(runtime).toStdString(), user).empty())
    return QDir(runtime).filePath(file);
  const QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("vexo-%1").arg(user));
  const std::string why = MakePrivateDirectory(QFile::encodeName(own).toStdString(), user);
  if (why.empty()) return QDir(own).filePath(file);
  if (problem != nullptr) *problem = QFile::decodeName(why.c_str());
  return {};
}

SingleInstance::SingleInstance() : user_(geteuid()) {
  QString problem;
  name_ = ChannelName(&problem);
  if (name_.isEmpty()) {
    std::fprintf(stderr, "vexo: %s; deze start kijkt niet of Vexo al draait\n",
                 problem.toLocal8Bit().constData());
  }
}

SingleInstance::SingleInstance(QString name, uid_t user) : name_(std::move(name)), user_(user) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::HandOverToRunningCopy() const {
  if (name_.isEmpty()) return false;
  const QDeadlineTimer deadline(kAnswerLimit);
  QLocalSocket socket;
  // Never more than the answer is taken in, whatever the other end sends.
  socket.setReadBufferSize(static_cast<qint64>(kAnswer.size()));
  socket.connectToServer(name_);
  if (!socket.waitForConnected(Left(deadline)) || !PeerIs(socket, user_)) return false;
  socket.write(kRequest.data(), static_cast<qint64>(kRequest.size()));
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(Left(deadline))) return false;
  }
  QByteArray answer;
  while (answer.size() < static_cast<qsizetype>(kAnswer.size())) {
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(Left(deadline))) return false;
    answer += socket.read(static_cast<qint64>(kAnswer.size()) - answer.size());
  }
  return Is(answer, kAnswer);
}

bool SingleInstance::Listen() {
  if (name_.isEmpty()) return false;
  // A copy of this user that answers is alive (it started at the same moment
  // as this one). Qt would replace its socket without a word, so look first.
  {
    QLocalSocket probe;
    probe.connectToServer(name_);
    if (probe.waitForConnected(Millis(kAnswerLimit) / 4) && PeerIs(probe, user_)) return false;
  }
  // Nobody of this user answers there: a copy that was killed may have left
  // its socket.
  QLocalServer::removeServer(name_);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name_)) return false;
  connect(server_.get(), &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
      if (!PeerIs(*client, user_)) {
        Drop(client);
        continue;
      }
      client->setReadBufferSize(static_cast<qint64>(kRequest.size()));
      QTimer::singleShot(kAnswerLimit, client, [client] { Drop(client); });
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      connect(client, &QLocalSocket::readyRead, this, [this, client] {
        if (!client->canReadLine()) {
          // A full buffer without a line end is no request.
          if (client->bytesAvailable() >= static_cast<qint64>(kRequest.size())) Drop(client);
          return;
        }
        if (!Is(client->readLine(), kRequest)) {
          Drop(client);
          return;
        }
        emit WindowWanted();
        client->write(kAnswer.data(), static_cast<qint64>(kAnswer.size()));
        client->disconnectFromServer();
      });
    }
  });
  return true;
}

}  // namespace vexo
