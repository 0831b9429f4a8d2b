// Time from a keystroke to the updated list on screen, in the real window.
// Starts the lookup window (the product's own window and handlers) on a data
// file, presses keys through the X server with XTest, and for each key that
// changes the list measures until the list has been repainted: X server,
// Qt's event delivery, key preview, the search, the list and its painting.
//   vexo-key-latency [--data FILE] [--rounds N]
// Needs an X display with a window manager (the window must get the focus).
#include <CLI/CLI.hpp>
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "FakeKeyboard.h"
#include "qt/QtWindowOps.h"
#include "search/NumberFormat.h"
#include "window/Form1.h"

namespace {

// Counts the paints of the list.
class PaintWatch : public QObject {
 public:
  bool seen = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) seen = true;
    return QObject::eventFilter(watched, event);
  }
};

// One key, and whether the list must change with it (the first three digits
// of a postcode change nothing, so there is no repaint to wait for).
struct Step {
  std::string keysym;
  bool updatesList;
};

std::vector<Step> Script() {
  std::vector<Step> steps;
  // Names found in the sample list and in bpost's list alike, so every
  // letter lists rows and repaints the list.
  for (const char* name :
       {"bruxelles", "antwerpen", "gent", "leuven", "hasselt", "mechelen", "namur", "brugge",
        "kortrijk", "aalst", "oostende", "charleroi", "mons"}) {
    for (const char* c = name; *c != '\0'; ++c) steps.push_back({std::string(1, *c), true});
    steps.push_back({"Escape", true});  // empties the entry and the list
  }
  for (const char* postcode : {"1000", "2000", "9000", "3000", "8000"}) {
    for (int i = 0; i < 4; ++i) steps.push_back({std::string(1, postcode[i]), i == 3});
  }
  steps.push_back({"Escape", true});
  return steps;
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

// Runs the event loop until `done` or the time limit; true when done.
template <typename Done>
bool RunUntil(Done done, int limitMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > limitMs) return false;
    QTimer wake;  // wakes the wait below at the time limit
    wake.start(std::max<int>(1, limitMs - static_cast<int>(timer.elapsed())));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::filesystem::path beside =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Vexo.lst";
  CLI::App cli("Keystroke-to-list latency of the Vexo window");
  std::string data = beside.string();
  int rounds = 10;
  cli.add_option("--data", data, "The data file")->check(CLI::ExistingFile);
  cli.add_option("--rounds", rounds, "How often the key script runs");
  CLI11_PARSE(cli, argc, argv);

  QApplication app(argc, argv);
  FakeKeyboard keyboard;
  if (!keyboard.IsOpen()) {
    std::fprintf(stderr, "vexo-key-latency: no X display\n");
    return 2;
  }

  vexo::QtWindowOps window;
  vexo::Form1 form(window, data, vexo::NumberFormatFromEnvironment());
  if (!form.Form_Initialize()) return 2;
  window.show();
  window.activateWindow();
  if (!RunUntil([&] { return window.isActiveWindow() && window.Text1()->hasFocus(); }, 5000)) {
    std::fprintf(stderr, "vexo-key-latency: the window never got the focus\n");
    return 2;
  }
  PaintWatch watch;
  window.List1()->viewport()->installEventFilter(&watch);

  std::vector<double> samples;
  int lost = 0;
  QElapsedTimer clock;
  for (int round = 0; round < rounds; ++round) {
    for (const Step& step : Script()) {
      const QString before = window.Text1()->text();
      watch.seen = false;
      clock.start();
      if (!keyboard.Tap(step.keysym)) {
        std::fprintf(stderr, "vexo-key-latency: no key for %s\n", step.keysym.c_str());
        return 2;
      }
      if (step.updatesList) {
        if (RunUntil([&] { return watch.seen; }, 2000)) {
          samples.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        } else {
          ++lost;
        }
      } else {
        RunUntil([&] { return window.Text1()->text() != before; }, 2000);
      }
      // Let the key's release and anything queued settle before the next key.
      RunUntil([] { return false; }, 3);
    }
  }
  std::printf("key_to_list samples=%zu lost=%d p50_ms=%.2f p95_ms=%.2f max_ms=%.2f\n",
              samples.size(), lost, Percentile(samples, 0.5), Percentile(samples, 0.95),
              samples.empty() ? 0.0 : *std::max_element(samples.begin(), samples.end()));
  return lost == 0 ? 0 : 1;
}
