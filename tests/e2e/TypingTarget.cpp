// The application that receives the keystrokes in the end-to-end tests: one
// line edit whose text is written to a file (argv[1]) after every change, so a
// test sees exactly what arrived. Keys that a line edit would not show as text
// become visible marks: Tab a tab character, Shift+Tab "<BACKTAB>", Return
// "<RETURN>".
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSaveFile>

namespace {

class RecordingLineEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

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
  if (argc != 2) return 2;
  const QString outputPath = QString::fromLocal8Bit(argv[1]);
  RecordingLineEdit edit;
  edit.setWindowTitle(QStringLiteral("vexo-e2e-target"));
  edit.resize(400, 40);
  QObject::connect(&edit, &QLineEdit::textChanged, [&](const QString& text) {
    QSaveFile file(outputPath);
    if (file.open(QIODevice::WriteOnly)) {
      file.write(text.toUtf8());
      file.commit();
    }
  });
  edit.show();
  edit.activateWindow();
  return app.exec();
}
