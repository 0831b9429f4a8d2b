#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "portal/KeyEvents.h"
#include "portal/RestoreTokenFile.h"

namespace vexo::portal {

// A keyboard session of the RemoteDesktop portal (org.freedesktop.portal.
// RemoteDesktop of xdg-desktop-portal), over QtDBus, without ever blocking
// the event loop while the desktop asks the user: CreateSession,
// SelectDevices (keyboard; a restore token where the portal can persist the
// consent), Start, then key events, one at a time.
class RemoteDesktopSession : public QObject {
  Q_OBJECT

 public:
  enum class State {
    Idle,     // no session yet, or the last one is over and was reported
    Opening,  // on its way; the desktop may be asking the user's consent
    Open,
    Over,     // refused, failed or closed by the desktop: Why() says which
  };

  // How long a plain call (not the user's answer) may take.
  static constexpr std::chrono::milliseconds kCallLimit{2000};

  // Reads the portal's version (a short blocking call, at start-up only).
  RemoteDesktopSession(QDBusConnection bus, RestoreTokenFile tokens);
  ~RemoteDesktopSession() override;

  // The interface's version; 0 without a portal that offers it.
  uint32_t Version() const { return version_; }
  State GetState() const { return state_; }
  // Why the session is Over, in Dutch, as the end of a sentence.
  const std::string& Why() const { return why_; }

  // Starts a session; from Idle only.
  void Open();
  // After Over was reported: the next Open starts afresh.
  void Forget();
  // Ends the session (Session.Close), waiting for the portal at most a moment.
  void Close();

  // Sends one key event; `answered` gets an empty text when the portal took
  // it, else why not. Nothing is sent without an open session.
  void Send(const KeyEvent& event, std::function<void(const std::string& error)> answered);
  // The same, waiting for the answer (letting go of keys when giving up).
  bool SendNow(const KeyEvent& event);

 private slots:
  void OnResponse(uint response, const QVariantMap& results);
  void OnSessionClosed();
  void OnPortalOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

 private:
  enum class Step { CreateSession, SelectDevices, Start };
  void Request(Step step, const QString& method, QList<QVariant> arguments, QVariantMap options);
  void Fail(std::string why);
  QDBusMessage KeyMessage(const KeyEvent& event) const;
  void ListenTo(const QString& requestPath);

  QDBusConnection bus_;
  RestoreTokenFile tokens_;
  uint32_t version_ = 0;
  State state_ = State::Idle;
  std::string why_;
  Step step_ = Step::CreateSession;
  QString sessionPath_;
  QString requestPath_;
  int tokenCounter_ = 0;
};

}  // namespace vexo::portal
