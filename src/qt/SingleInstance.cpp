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
#include <memory>
#include <string_view>

#include "qt/PrivateDirectory.h"

namespace vexo {
namespace {

// A request is "show\n", or "load <bytes>\n" and that many bytes: the paths
// of the files to load, each ending in a NUL.
constexpr std::string_view kRequest = "show\n";
constexpr std::string_view kLoadRequest = "load ";
constexpr qint64 kLongestRequestLine = 16;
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

void Answer(QLocalSocket* client) {
  client->write(kAnswer.data(), static_cast<qint64>(kAnswer.size()));
  client->disconnectFromServer();
}

// The byte count of "load <bytes>\n"; -1 for any other line or a count
// beyond kMaxFilesBytes.
qint64 AnnouncedBytes(const QByteArray& line) {
  if (!line.startsWith(QByteArray(kLoadRequest.data(), static_cast<qsizetype>(kLoadRequest.size()))) ||
      !line.endsWith('\n'))
    return -1;
  const QByteArray digits = line.mid(static_cast<qsizetype>(kLoadRequest.size()))
                                .chopped(1);
  if (digits.isEmpty() || digits.size() > 6) return -1;
  for (const char digit : digits)
    if (digit < '0' || digit > '9') return -1;
  const qint64 count = digits.toLongLong();
  return count <= SingleInstance::kMaxFilesBytes ? count : -1;
}

// The absolute paths in the names' bytes, each ending in a NUL; none when
// anything else is there.
QStringList FilesIn(const QByteArray& names) {
  if (names.isEmpty() || !names.endsWith('\0')) return {};
  QStringList files;
  for (const QByteArray& name : names.chopped(1).split('\0')) {
    const QString file = QFile::decodeName(name);
    if (name.isEmpty() || !QDir::isAbsolutePath(file)) return {};
    files.append(file);
  }
  return files;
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

HandOverOutcome SingleInstance::HandOverToRunningCopy(const QStringList& files) const {
  if (name_.isEmpty()) return HandOverOutcome::NoneRuns;
  QByteArray request(kRequest.data(), static_cast<qsizetype>(kRequest.size()));
  if (!files.isEmpty()) {
    QByteArray names;
    for (const QString& file : files) names += QFile::encodeName(file) + '\0';
    if (names.size() > kMaxFilesBytes) {
      // Whether a copy runs decides what to say: without one, this start loads them.
      QLocalSocket probe;
      probe.connectToServer(name_);
      return probe.waitForConnected(Millis(kAnswerLimit)) && PeerIs(probe, user_)
                 ? HandOverOutcome::TooManyFiles
                 : HandOverOutcome::NoneRuns;
    }
    request = QByteArray(kLoadRequest.data(), static_cast<qsizetype>(kLoadRequest.size())) +
              QByteArray::number(names.size()) + '\n' + names;
  }
  const QDeadlineTimer deadline(kAnswerLimit);
  QLocalSocket socket;
  // Never more than the answer is taken in, whatever the other end sends.
  socket.setReadBufferSize(static_cast<qint64>(kAnswer.size()));
  socket.connectToServer(name_);
  if (!socket.waitForConnected(Left(deadline)) || !PeerIs(socket, user_)) return HandOverOutcome::NoneRuns;
  // From here on a copy of the user's runs: whatever goes wrong, it is not
  // this start's to open a second window.
  socket.write(request);
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(Left(deadline))) return HandOverOutcome::NoAnswer;
  }
  QByteArray answer;
  while (answer.size() < static_cast<qsizetype>(kAnswer.size())) {
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(Left(deadline)))
      return HandOverOutcome::NoAnswer;
    answer += socket.read(static_cast<qint64>(kAnswer.size()) - answer.size());
  }
  return Is(answer, kAnswer) ? HandOverOutcome::HandedOver : HandOverOutcome::NoAnswer;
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
      // First the request line, then as many bytes as it announces, never more.
      client->setReadBufferSize(kLongestRequestLine);
      QTimer::singleShot(kAnswerLimit, client, [client] { Drop(client); });
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      auto expected = std::make_shared<qint64>(-1);  // the names' bytes, once announced
      connect(client, &QLocalSocket::readyRead, this, [this, client, expected] {
        if (*expected < 0) {
          if (!client->canReadLine()) {
            // A full buffer without a line end is no request.
            if (client->bytesAvailable() >= kLongestRequestLine) Drop(client);
            return;
          }
          const QByteArray line = client->readLine(kLongestRequestLine + 1);
          if (Is(line, kRequest)) {
            emit WindowWanted();
            Answer(client);
            return;
          }
          *expected = AnnouncedBytes(line);
          if (*expected <= 0) {
            Drop(client);
            return;
          }
          client->setReadBufferSize(*expected);
        }
        if (client->bytesAvailable() < *expected) return;
        const QStringList files = FilesIn(client->read(*expected));
        if (files.isEmpty()) {
          Drop(client);
          return;
        }
        emit WindowWanted();
        Answer(client);
        // Loading may ask the user a question: the later start must not wait for it.
        QTimer::singleShot(0, this, [this, files] { emit FilesWanted(files); });
      });
    }
  });
  return true;
}

}  // namespace vexo
