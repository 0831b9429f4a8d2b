// The yardstick for Vexo's start-up time and memory: a bare Qt Widgets window
// with one line edit above one list, the same size, and nothing else.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Bare Qt window"));
  window.resize(313, 183);
  auto* edit = new QLineEdit(&window);
  edit->setGeometry(8, 10, 297, 19);
  auto* list = new QListWidget(&window);
  list->setGeometry(8, 40, 297, 134);
  window.show();
  return QApplication::exec();
}
