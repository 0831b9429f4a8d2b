#include "portal/RemoteDesktopSession.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

#include "text/Catalogue.h"

namespace vexo::portal {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");

constexpr uint32_t kKeyboardDevice = 1;
// Remember the consent until the user revokes it (interface version 2 on).
constexpr uint32_t kPersistUntilRevoked = 2;
constexpr uint32_t kFirstVersionThatPersists = 2;
// Closing at exit must not hold the program up for long.
constexpr int kCloseLimitMs = 500;

}  // namespace

RemoteDesktopSession::RemoteDesktopSession(QDBusConnection bus, RestoreTokenFile tokens)
    : bus_(std::move(bus)), tokens_(std::move(tokens)) {
  if (!bus_.isConnected()) return;
  QDBusMessage get = QDBusMessage::createMethodCall(
      kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << kInterface << QStringLiteral("version");
  const QDBusMessage reply = bus_.call(get, QDBus::Block, static_cast<int>(kCallLimit.count()));
  if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
    version_ = qvariant_cast<QDBusVariant>(reply.arguments().front()).variant().toUInt();
  auto* watcher = new QDBusServiceWatcher(kService, bus_,
                                          QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
          &RemoteDesktopSession::OnPortalOwnerChanged);
}

RemoteDesktopSession::~RemoteDesktopSession() { Close(); }

void RemoteDesktopSession::Open() {
  if (state_ != State::Idle) return;
  state_ = State::Opening;
  why_.clear();
  QVariantMap options;
  options.insert(QStringLiteral("session_handle_token"),
                 QStringLiteral("vexo%1").arg(++tokenCounter_));
  Request(Step::CreateSession, QStringLiteral("CreateSession"), {}, options);
}

void RemoteDesktopSession::Forget() {
  if (state_ == State::Over) state_ = State::Idle;
}

void RemoteDesktopSession::Close() {
  if (!sessionPath_.isEmpty()) {
    const QDBusMessage close = QDBusMessage::createMethodCall(kService, sessionPath_,
                                                              kSessionInterface, QStringLiteral("Close"));
    bus_.call(close, QDBus::Block, kCloseLimitMs);
    bus_.disconnect(QString(), sessionPath_, kSessionInterface, QStringLiteral("Closed"), this,
                    SLOT(OnSessionClosed()));
    sessionPath_.clear();
  }
  if (state_ == State::Open || state_ == State::Opening) state_ = State::Idle;
}

void RemoteDesktopSession::ListenTo(const QString& requestPath) {
  if (!requestPath_.isEmpty())
    bus_.disconnect(QString(), requestPath_, kRequestInterface, QStringLiteral("Response"), this,
                    SLOT(OnResponse(uint, QVariantMap)));
  requestPath_ = requestPath;
  bus_.connect(QString(), requestPath_, kRequestInterface, QStringLiteral("Response"), this,
               SLOT(OnResponse(uint, QVariantMap)));
}

void RemoteDesktopSession::Request(Step step, const QString& method, QList<QVariant> arguments,
                                   QVariantMap options) {
  step_ = step;
  // The request's object path follows from our bus name and the token, so its
  // Response is listened for before the call: it may come at once.
  const QString token = QStringLiteral("vexo%1").arg(++tokenCounter_);
  QString sender = bus_.baseService().mid(1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  ListenTo(QStringLiteral("%1/request/%2/%3").arg(kPath, sender, token));
  options.insert(QStringLiteral("handle_token"), token);
  arguments.append(options);
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
  call.setArguments(arguments);
  auto* watcher = new QDBusPendingCallWatcher(
      bus_.asyncCall(call, static_cast<int>(kCallLimit.count())), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, step](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    if (state_ != State::Opening || step_ != step) return;
    const QDBusMessage reply = w->reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
      Fail(text::Text(text::Key::PortalNoAnswer));
      return;
    }
    // An older portal may name its request differently: follow its word.
    const QString path = qvariant_cast<QDBusObjectPath>(reply.arguments().front()).path();
    if (!path.isEmpty() && path != requestPath_) ListenTo(path);
  });
}

void RemoteDesktopSession::OnResponse(uint response, const QVariantMap& results) {
  if (state_ != State::Opening) return;
  if (response != 0) {
    Fail(text::Text(step_ == Step::Start ? text::Key::TypingPermissionRefused
                                         : text::Key::PortalNoAnswer));
    return;
  }
  switch (step_) {
    case Step::CreateSession: {
      sessionPath_ = results.value(QStringLiteral("session_handle")).toString();
      if (sessionPath_.isEmpty()) {
        Fail(text::Text(text::Key::PortalNoAnswer));
        return;
      }
      bus_.connect(QString(), sessionPath_, kSessionInterface, QStringLiteral("Closed"), this,
                   SLOT(OnSessionClosed()));
      QVariantMap options;
      options.insert(QStringLiteral("types"), kKeyboardDevice);
      if (version_ >= kFirstVersionThatPersists) {
        options.insert(QStringLiteral("persist_mode"), kPersistUntilRevoked);
        const std::string token = tokens_.Load();
        if (!token.empty())
          options.insert(QStringLiteral("restore_token"), QString::fromStdString(token));
      }
      Request(Step::SelectDevices, QStringLiteral("SelectDevices"),
              {QVariant::fromValue(QDBusObjectPath(sessionPath_))}, options);
      break;
    }
    case Step::SelectDevices:
      // The desktop asks the user now; their answer comes as the Response.
      Request(Step::Start, QStringLiteral("Start"),
              {QVariant::fromValue(QDBusObjectPath(sessionPath_)), QString()}, {});
      break;
    case Step::Start: {
      const QVariant devices = results.value(QStringLiteral("devices"));
      if (devices.isValid() && (devices.toUInt() & kKeyboardDevice) == 0) {
        Fail(text::Text(text::Key::PortalNoKeyboard));
        return;
      }
      const QString token = results.value(QStringLiteral("restore_token")).toString();
      if (!token.isEmpty()) tokens_.Save(token.toStdString());
      state_ = State::Open;
      break;
    }
  }
}

void RemoteDesktopSession::OnSessionClosed() {
  sessionPath_.clear();
  if (state_ == State::Open || state_ == State::Opening)
    Fail(text::Text(text::Key::PortalSessionClosed));
}

void RemoteDesktopSession::OnPortalOwnerChanged(const QString&, const QString&,
                                                const QString& newOwner) {
  if (!newOwner.isEmpty()) return;
  sessionPath_.clear();
  if (state_ == State::Open || state_ == State::Opening) Fail(text::Text(text::Key::PortalGone));
}

void RemoteDesktopSession::Fail(std::string why) {
  state_ = State::Over;
  why_ = std::move(why);
  if (!sessionPath_.isEmpty()) {
    // Whatever is left of it goes; nobody waits for the answer.
    bus_.asyncCall(QDBusMessage::createMethodCall(kService, sessionPath_, kSessionInterface,
                                                  QStringLiteral("Close")));
    sessionPath_.clear();
  }
}

QDBusMessage RemoteDesktopSession::KeyMessage(const KeyEvent& event) const {
  const bool keysym = event.kind == KeyEvent::Kind::Keysym;
  QDBusMessage call = QDBusMessage::createMethodCall(
      kService, kPath, kInterface,
      keysym ? QStringLiteral("NotifyKeyboardKeysym") : QStringLiteral("NotifyKeyboardKeycode"));
  call << QVariant::fromValue(QDBusObjectPath(sessionPath_)) << QVariantMap()
       << static_cast<int>(event.value) << static_cast<uint>(event.pressed ? 1 : 0);
  return call;
}

void RemoteDesktopSession::Send(const KeyEvent& event,
                                std::function<void(const std::string& error)> answered) {
  if (state_ != State::Open || sessionPath_.isEmpty()) {
    answered(why_.empty() ? text::Text(text::Key::PortalSessionClosed) : why_);
    return;
  }
  auto* watcher = new QDBusPendingCallWatcher(
      bus_.asyncCall(KeyMessage(event), static_cast<int>(kCallLimit.count())), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [answered = std::move(answered)](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            answered(w->isError() ? w->error().message().toStdString() : std::string());
          });
}

bool RemoteDesktopSession::SendNow(const KeyEvent& event) {
  if (state_ != State::Open || sessionPath_.isEmpty()) return false;
  const QDBusMessage reply =
      bus_.call(KeyMessage(event), QDBus::Block, static_cast<int>(kCallLimit.count()));
  return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace vexo::portal
