#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <Qt>
#include <ostream>
#include <string>
#include <vector>

#include "support/RecordingKeystrokeSender.h"
#include "keystrokes/Keystrokes.h"

class QListWidget;

namespace vexo {
// Readable keystrokes in test failures.
void PrintTo(const Keystroke& key, std::ostream* out);
}  // namespace vexo

namespace vexo::test {

// Press and release of one key through the window system into `window`,
// which hands it to its focused control; the text is what the key types
// (empty for Up, Insert...).
void PressKey(QWidget& window, Qt::Key key, const QString& text = {},
              Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types each character as a key of its own, accented ones included.
void TypeText(QWidget& window, const QString& text);

// A double-click as the mouse delivers it: a click, then the second press.
void DoubleClick(QWidget* widget, const QPoint& point);

// The rows of a list, top to bottom.
QStringList Rows(const QListWidget& list);

}  // namespace vexo::test
