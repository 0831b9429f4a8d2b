// A stand-in for the lookup window in the end-to-end tests of the keystroke
// sender: a window with a line edit that, when Insert is released, minimises
// itself and sends the keystrokes given on the command line (UTF-8; a tab
// character stands for the Tab key), as the lookup window does.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "data/Utf8.h"
#include "main/DesktopKeystrokes.h"

namespace {

vexo::KeystrokeSequence ParseKeys(const std::u32string& text) {
  vexo::KeystrokeSequence keys;
  std::u32string run;
  for (char32_t ch : text) {
    if (ch != U'\t') {
      run.push_back(ch);
      continue;
    }
    if (!run.empty()) keys.push_back(vexo::Keystroke::Text(run));
    run.clear();
    keys.push_back(vexo::Keystroke::Tab());
  }
  if (!run.empty()) keys.push_back(vexo::Keystroke::Text(run));
  return keys;
}

class InsertSends : public QObject {
 public:
  InsertSends(QWidget* window, vexo::KeystrokeSequence keys)
      : window_(window),
        keys_(std::move(keys)),
        sender_(vexo::MakeDesktopKeystrokeSender(window)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // As the lookup window does: the application used before ours is where
    // the row goes.
    if (watched == window_ && event->type() == QEvent::WindowActivate)
      sender_->NoteOurWindowActivated();
    if (watched == window_ && event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert &&
        !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
      window_->showMinimized();
      sender_->Send(keys_);
    }
    return false;
  }

 private:
  QWidget* window_;
  vexo::KeystrokeSequence keys_;
  std::unique_ptr<vexo::KeystrokeSender> sender_;
};

}  // namespace

int main(int argc, char** argv) {
  vexo::PrepareDesktopKeystrokes();
  QApplication app(argc, argv);
  if (argc != 2) return 2;
  auto text = vexo::FromUtf8(argv[1]);
  if (!text) return 2;
  QLineEdit window;
  window.setWindowTitle(QStringLiteral("vexo-e2e-sender"));
  window.resize(300, 40);
  InsertSends sends(&window, ParseKeys(*text));
  app.installEventFilter(&sends);
  window.show();
  window.activateWindow();
  return app.exec();
}
