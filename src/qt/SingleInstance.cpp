#include "qt/SingleInstance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtGlobal>

namespace vexo {
namespace {

constexpr char kRequest[] = "show\n";
constexpr char kAnswer[] = "ok\n";

int Millis(std::chrono::milliseconds limit) {
  return static_cast<int>(limit.count());
}

}  // namespace

QString SingleInstance::ChannelName() {
  // The display (or Wayland socket) tells sessions of the same user apart.
  QString where = qEnvironmentVariable("WAYLAND_DISPLAY");
  const QString display = qEnvironmentVariable("DISPLAY");
  if (!display.isEmpty()) where = QStringLiteral("x") + display;
  if (where.isEmpty()) where = QStringLiteral("none");
  const QString key = QString::fromLatin1(
      QCryptographicHash::hash(where.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
  const QString file = QStringLiteral("vexo-%1-%2").arg(getuid()).arg(key);
  // The user's runtime directory is private to the user; /tmp is the fallback.
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir(runtime).exists()) return QDir(runtime).filePath(file);
  return file;
}

SingleInstance::SingleInstance(QString name) : name_(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::HandOverToRunningCopy() const {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(Millis(kAnswerLimit))) return false;
  socket.write(kRequest);
  if (!socket.waitForBytesWritten(Millis(kAnswerLimit))) return false;
  QByteArray answer;
  while (!answer.endsWith('\n') && socket.waitForReadyRead(Millis(kAnswerLimit)))
    answer += socket.readAll();
  return answer == kAnswer;
}

bool SingleInstance::Listen() {
  // A copy that answers is alive (it started at the same moment as this one).
  // Qt would replace its socket without a word, so look first.
  {
    QLocalSocket probe;
    probe.connectToServer(name_);
    if (probe.waitForConnected(Millis(kAnswerLimit) / 4)) return false;
  }
  // Nobody answers there: a copy that was killed may have left its socket.
  QLocalServer::removeServer(name_);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name_)) return false;
  connect(server_.get(), &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      connect(client, &QLocalSocket::readyRead, this, [this, client] {
        if (!client->canReadLine()) return;
        const QByteArray line = client->readLine();
        if (line != kRequest) {
          client->disconnectFromServer();
          return;
        }
        emit WindowWanted();
        client->write(kAnswer);
        client->flush();
      });
    }
  });
  return true;
}

}  // namespace vexo
