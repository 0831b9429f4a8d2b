#include "qt/PortalKeystrokeSender.h"

#include <QClipboard>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QWidget>

#include "keystrokes/Keysyms.h"
#include "keystrokes/RowKeystrokes.h"

namespace vexo {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
constexpr uint32_t kKeyboardDevice = 1;
constexpr uint32_t kPersistWhileRunning = 1;
constexpr uint32_t kPressed = 1;
constexpr uint32_t kReleased = 0;

}  // namespace

uint32_t KeysymFor(char32_t c) {
  return IsTypable(c) ? KeysymForCharacter(c) : 0;
}

std::vector<uint32_t> KeysymsFor(const KeystrokeSequence& keys) {
  std::vector<uint32_t> keysyms;
  for (const Keystroke& key : keys) {
    if (key.kind == Keystroke::Kind::Tab) {
      keysyms.push_back(kTabKeysym);
      continue;
    }
    for (char32_t c : key.text)
      if (uint32_t keysym = KeysymFor(c)) keysyms.push_back(keysym);
  }
  return keysyms;
}

PortalKeystrokeSender::PortalKeystrokeSender(QDBusConnection bus, QWidget* ourWindow)
    : bus_(std::move(bus)), ourWindow_(ourWindow) {
  pollTimer_.setInterval(kPollInterval);
  connect(&pollTimer_, &QTimer::timeout, this, &PortalKeystrokeSender::Poll);
  if (!bus_.isConnected()) return;
  // The portal answers and offers remote desktop: its version says so.
  QDBusMessage get = QDBusMessage::createMethodCall(
      kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << kInterface << QStringLiteral("version");
  const QDBusMessage reply = bus_.call(get, QDBus::Block, static_cast<int>(kCallLimit.count()));
  if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
    version_ = qvariant_cast<QDBusVariant>(reply.arguments().front()).variant().toUInt();
}

void PortalKeystrokeSender::Send(const KeystrokeSequence& keys) {
  pending_.push_back(keys);
  switch (step_) {
    case Step::None:
      Begin();
      break;
    case Step::Started:
      waited_.start();
      pollTimer_.start();
      Poll();
      break;
    default:
      break;  // the session is on its way; the row waits for it
  }
}

bool PortalKeystrokeSender::Request(const QString& method, QList<QVariant> arguments,
                                    QVariantMap options) {
  // The request's object path follows from our bus name and the token, so
  // its Response can be listened for before the call: it may come at once.
  const QString token = QStringLiteral("vexo%1").arg(++tokenCounter_);
  QString sender = bus_.baseService().mid(1);
  sender.replace('.', '_');
  const QString expected =
      QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
  if (!requestPath_.isEmpty())
    bus_.disconnect(QString(), requestPath_, kRequestInterface, QStringLiteral("Response"), this,
                    SLOT(OnResponse(uint, QVariantMap)));
  requestPath_ = expected;
  bus_.connect(QString(), requestPath_, kRequestInterface, QStringLiteral("Response"), this,
               SLOT(OnResponse(uint, QVariantMap)));
  options.insert(QStringLiteral("handle_token"), token);
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
  arguments.append(options);
  call.setArguments(arguments);
  const QDBusMessage reply = bus_.call(call, QDBus::Block, static_cast<int>(kCallLimit.count()));
  return reply.type() == QDBusMessage::ReplyMessage;
}

void PortalKeystrokeSender::Begin() {
  step_ = Step::Creating;
  QVariantMap options;
  options.insert(QStringLiteral("session_handle_token"),
                 QStringLiteral("vexo%1").arg(++tokenCounter_));
  if (!Request(QStringLiteral("CreateSession"), {}, options))
    GiveUp(QStringLiteral("Het typen via het bureaublad lukte niet (geen sessie)."));
}

void PortalKeystrokeSender::OnResponse(uint response, const QVariantMap& results) {
  if (response != 0) {
    GiveUp(step_ == Step::Starting
               ? QStringLiteral("Vexo mag niet typen: de toestemming werd geweigerd.")
               : QStringLiteral("Het typen via het bureaublad lukte niet."));
    return;
  }
  const QDBusObjectPath session(sessionHandle_);
  switch (step_) {
    case Step::Creating: {
      sessionHandle_ = results.value(QStringLiteral("session_handle")).toString();
      step_ = Step::Selecting;
      QVariantMap options;
      options.insert(QStringLiteral("types"), kKeyboardDevice);
      // Persisting needs version 2 of the interface; for this run only.
      if (version_ >= 2) {
        options.insert(QStringLiteral("persist_mode"), kPersistWhileRunning);
        if (!restoreToken_.isEmpty()) options.insert(QStringLiteral("restore_token"), restoreToken_);
      }
      if (!Request(QStringLiteral("SelectDevices"),
                   {QVariant::fromValue(QDBusObjectPath(sessionHandle_))}, options))
        GiveUp(QStringLiteral("Het typen via het bureaublad lukte niet."));
      break;
    }
    case Step::Selecting:
      step_ = Step::Starting;
      if (!Request(QStringLiteral("Start"),
                   {QVariant::fromValue(QDBusObjectPath(sessionHandle_)), QString()}, {}))
        GiveUp(QStringLiteral("Het typen via het bureaublad lukte niet."));
      break;
    case Step::Starting:
      step_ = Step::Started;
      if (results.contains(QStringLiteral("restore_token")))
        restoreToken_ = results.value(QStringLiteral("restore_token")).toString();
      waited_.start();
      pollTimer_.start();
      Poll();
      break;
    default:
      break;
  }
}

void PortalKeystrokeSender::Poll() {
  if (pending_.empty()) {
    pollTimer_.stop();
    return;
  }
  // The portal types into whatever has the focus: the application used
  // before, as soon as our window has given the focus up.
  DeliveryCheck check;
  check.targetKnown = true;
  check.targetFocused = ourWindow_ == nullptr || !ourWindow_->isActiveWindow();
  check.waited = std::chrono::milliseconds(waited_.elapsed());
  const DeliveryDecision decision = DecideDelivery(check, limits_);
  if (decision.action == DeliveryAction::Type) TypePending();
  if (decision.action == DeliveryAction::GiveUp) GiveUp(QString::fromStdString("Vexo heeft niets getypt: " + decision.why + "."));
}

void PortalKeystrokeSender::TypePending() {
  pollTimer_.stop();
  const QDBusObjectPath session(sessionHandle_);
  for (const KeystrokeSequence& keys : pending_) {
    for (uint32_t keysym : KeysymsFor(keys)) {
      for (uint32_t state : {kPressed, kReleased}) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            kService, kPath, kInterface, QStringLiteral("NotifyKeyboardKeysym"));
        call << QVariant::fromValue(session) << QVariantMap() << static_cast<int>(keysym) << state;
        // Messages on one connection arrive in order; no need to wait.
        bus_.send(call);
      }
    }
  }
  pending_.clear();
}

void PortalKeystrokeSender::GiveUp(const QString& why) {
  pollTimer_.stop();
  // Without a started session the next row asks again.
  if (step_ != Step::Started) {
    step_ = Step::None;
    sessionHandle_.clear();
  }
  std::vector<KeystrokeSequence> rows;
  rows.swap(pending_);
  if (rows.empty()) return;
  std::string text;
  for (const KeystrokeSequence& row : rows) {
    if (!text.empty()) text += '\n';
    text += ClipboardText(row);
  }
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
  notice_.Show(why + QStringLiteral(" De gekozen regel staat op het klembord: plak hem met Ctrl+V."));
}

}  // namespace vexo
