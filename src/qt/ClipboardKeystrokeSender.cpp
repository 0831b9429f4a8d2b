#include "qt/ClipboardKeystrokeSender.h"

#include "qt/ClipboardFallback.h"

namespace vexo {

void ClipboardKeystrokeSender::Send(const KeystrokeSequence& keys) {
  QString why;
  if (!explained_) {
    explained_ = true;
    why = QStringLiteral("Geen X11-sessie (Wayland): Vexo kan niet zelf in een ander programma typen.");
  }
  HandOverByClipboard({keys}, why, notice_);
}

}  // namespace vexo
