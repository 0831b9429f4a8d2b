#pragma once

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "qt/Notice.h"
#include "keystrokes/DeliveryDecision.h"
#include "keystrokes/Keystrokes.h"

class QWidget;

namespace vexo {

// The X keysym that types a character through the portal: Latin-1 as
// itself, anything else as a Unicode keysym; 0 for control characters.
uint32_t KeysymFor(char32_t c);
// The keysyms of a row, in order; Tab as XK_Tab.
std::vector<uint32_t> KeysymsFor(const KeystrokeSequence& keys);

// Types through the RemoteDesktop portal of xdg-desktop-portal (GNOME, KDE):
// one session for the program's lifetime, started when the first row is
// sent, which is when the desktop asks the user's consent. The portal types
// into whatever has the focus, so each row waits until our window has lost it.
class PortalKeystrokeSender : public QObject, public KeystrokeSender {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kPollInterval{5};
  // How long a plain D-Bus call (not the consent dialog) may take.
  static constexpr std::chrono::milliseconds kCallLimit{2000};

  PortalKeystrokeSender(QDBusConnection bus, QWidget* ourWindow);

  bool CanType() const override { return version_ >= 1; }
  void RememberPreviousApplication() override {}
  void Send(const KeystrokeSequence& keys) override;

 private slots:
  void OnResponse(uint response, const QVariantMap& results);

 private:
  enum class Step { None, Creating, Selecting, Starting, Started };

  // Calls a portal method that answers through a Request object; false when
  // the call itself failed.
  bool Request(const QString& method, QList<QVariant> arguments, QVariantMap options);
  void Begin();
  void Poll();
  void TypePending();
  void GiveUp(const QString& why);

  QDBusConnection bus_;
  QPointer<QWidget> ourWindow_;
  uint32_t version_ = 0;
  Step step_ = Step::None;
  QString sessionHandle_;
  QString restoreToken_;  // kept for this run, where the portal can persist
  QString requestPath_;
  int tokenCounter_ = 0;
  std::vector<KeystrokeSequence> pending_;
  QElapsedTimer waited_;
  QTimer pollTimer_;
  DeliveryLimits limits_;
  Notice notice_;
};

}  // namespace vexo
