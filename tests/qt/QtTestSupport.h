#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <Qt>

#include "support/KeystrokePrinting.h"
#include "support/RecordingKeystrokeSender.h"

class QListWidget;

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
