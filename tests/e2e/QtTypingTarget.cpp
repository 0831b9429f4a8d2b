// The application that receives the keystrokes in the end-to-end tests: one
// line edit whose text is written to a file (argv[1]) after every change, so a
// test sees exactly what arrived. Keys that a line edit would not show as text
// become visible marks: Tab a tab character, Shift+Tab "<BACKTAB>", Return
// "<RETURN>".
//
//   TypingTarget OUTPUT [--title T] [--grab-after N] [--stamps]
//
// With --grab-after, as soon as the text is N characters long the focus moves
// while a row is typed: on X11 to the window titled "vexo-e2e-other" of
// another application, which it asks the window manager to activate; on
// Wayland, where only a window that appears gets the focus, to a second
// window of its own that records into OUTPUT.second.
// With --stamps, every change adds "<milliseconds since the epoch> <length>"
// to OUTPUT.stamps instead, for the latency measurements: writing the whole
// text safely after every key would cost more than the typing measured.
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSaveFile>
#include <memory>

#include "ActivateWindow.h"

namespace {

class RecordingLineEdit : public QLineEdit {
 public:
  // Without an output path the text is not written (the stamps say enough).
  RecordingLineEdit(const QString& title, const QString& outputPath) {
    setWindowTitle(title);
    resize(400, 40);
    if (outputPath.isEmpty()) return;
    QObject::connect(this, &QLineEdit::textChanged, [outputPath](const QString& text) {
      QSaveFile file(outputPath);
      if (file.open(QIODevice::WriteOnly)) {
        file.write(text.toUtf8());
        file.commit();
      }
    });
  }

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Tab:
          insert(QStringLiteral("\t"));
          return true;
        case Qt::Key_Backtab:
          insert(QStringLiteral("<BACKTAB>"));
          return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
          insert(QStringLiteral("<RETURN>"));
          return true;
        default:
          break;
      }
    }
    return QLineEdit::event(event);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() < 2) return 2;
  const QString outputPath = args[1];
  int grabAfter = 0;
  bool stamps = false;
  QString title = QStringLiteral("vexo-e2e-target");
  for (int i = 2; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--title") && i + 1 < args.size()) {
      title = args[++i];
    } else if (args[i] == QLatin1String("--grab-after") && i + 1 < args.size()) {
      grabAfter = args[++i].toInt();
    } else if (args[i] == QLatin1String("--stamps")) {
      stamps = true;
    } else {
      return 2;
    }
  }
  const bool grab = grabAfter > 0;

  RecordingLineEdit edit(title, stamps ? QString() : outputPath);
  QFile stampFile(outputPath + QStringLiteral(".stamps"));
  if (stamps) {
    if (!stampFile.open(QIODevice::WriteOnly | QIODevice::Append)) return 2;
    QObject::connect(&edit, &QLineEdit::textChanged, [&](const QString& text) {
      stampFile.write(QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + ' ' +
                      QByteArray::number(text.size()) + '\n');
      stampFile.flush();
    });
  }
  std::unique_ptr<RecordingLineEdit> second;
  const bool wayland = QGuiApplication::platformName() == QLatin1String("wayland");
  if (grab) {
    QObject::connect(&edit, &QLineEdit::textChanged, [&](const QString& text) {
      if (text.size() != grabAfter) return;
      if (!wayland) {
        ActivateWindowTitled("vexo-e2e-other");
        return;
      }
      second = std::make_unique<RecordingLineEdit>(QStringLiteral("vexo-e2e-target-second"),
                                                   outputPath + QStringLiteral(".second"));
      second->show();
    });
  }
  edit.show();
  edit.activateWindow();
  return app.exec();
}
