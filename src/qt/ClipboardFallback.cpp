#include "qt/ClipboardFallback.h"

#include <QClipboard>
#include <QGuiApplication>
#include <string>

#include "keystrokes/RowKeystrokes.h"

namespace vexo {

QString ClipboardNoticeLine(const QString& why) {
  const QString hint = QStringLiteral("De gekozen regel staat op het klembord: plak hem met Ctrl+V.");
  if (why.isEmpty()) return hint;
  QString line = why.trimmed();
  if (!line.endsWith('.') && !line.endsWith('!') && !line.endsWith('?')) line += '.';
  return line + ' ' + hint;
}

void HandOverByClipboard(const std::vector<KeystrokeSequence>& rows, const QString& why,
                         Notice& notice) {
  if (rows.empty()) return;
  std::string text;
  for (const KeystrokeSequence& row : rows) {
    if (!text.empty()) text += '\n';
    text += ClipboardText(row);
  }
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
  notice.Show(ClipboardNoticeLine(why));
}

}  // namespace vexo
