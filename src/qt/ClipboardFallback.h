#pragma once

#include <QString>
#include <vector>

#include "qt/Notice.h"
#include "keystrokes/Keystrokes.h"

namespace vexo {

// A row that cannot be typed is never lost: it goes to the clipboard, and one
// Dutch line says why and how to paste it. `why` may be empty; several rows
// go one per line.
void HandOverByClipboard(const std::vector<KeystrokeSequence>& rows, const QString& why,
                         Notice& notice);

// The line shown for it, without touching the clipboard.
QString ClipboardNoticeLine(const QString& why);

}  // namespace vexo
