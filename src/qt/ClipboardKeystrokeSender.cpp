#include "qt/ClipboardKeystrokeSender.h"

#include <QClipboard>
#include <QGuiApplication>

#include "window/RowKeystrokes.h"

namespace vexo {

void ClipboardKeystrokeSender::Send(const KeystrokeSequence& keys) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(ClipboardText(keys)));
  QString hint = QStringLiteral("De gekozen regel staat op het klembord: plak hem met Ctrl+V.");
  if (!explained_) {
    explained_ = true;
    hint = QStringLiteral(
               "Geen X11-sessie (Wayland): Vexo kan niet zelf in een ander programma "
               "typen. ") +
           hint;
  }
  notice_.Show(hint);
}

}  // namespace vexo
