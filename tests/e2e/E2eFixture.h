#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Desktop.h"
#include "support/TempDir.h"

namespace vexo::e2e {

// The keyboard the user has: an XKB layout and the Caps Lock state.
struct Keyboard {
  std::string layout;
  bool capsLock = false;
};
std::string KeyboardName(const ::testing::TestParamInfo<Keyboard>& info);
void PrintTo(const Keyboard& keyboard, std::ostream* out);

// How many times each case runs; every run must deliver exactly.
inline constexpr int kRepeats = 3;
// A freshly started Qt program shows and activates its window within this.
inline constexpr Millis kStartLimit = 10s;
// The keystrokes have arrived in the target within this after the trigger.
inline constexpr Millis kDeliveryLimit = 5s;
// Extra keys that arrive late would show within this after the expected text.
inline constexpr Millis kSettleTime = 300ms;
// The sender gives borrowed keys back a moment after typing.
inline constexpr Millis kKeymapRestoreLimit = 5s;

// Per test: a private desktop with the keyboard of the parameter, and the
// target application that records what it receives.
class DesktopTest : public ::testing::TestWithParam<Keyboard> {
 protected:
  void SetUp() override;
  // The window manager the desktop runs.
  virtual WindowManager Manager() const { return WindowManager::Openbox; }

  // Starts a fresh target and waits until it is active: ours (a Qt line
  // edit), or another program that records what it receives in the file its
  // last argument names (ReceivedPath()), in `env`.
  void StartTarget();
  void StartTarget(std::vector<std::string> argv, const std::map<std::string, std::string>& env);
  std::filesystem::path ReceivedPath() const { return dir_.Path() / "received.txt"; }
  // What the target has received so far.
  std::string Received() const;
  // Waits until the target has received `expected`, then a little longer to
  // see that nothing follows; the result is what it ended up with.
  std::string ReceivedAfterDelivery(const std::string& expected,
                                    Millis limit = kDeliveryLimit) const;
  // Types text into the active window with xdotool, first giving keys of
  // their own to the characters the layout lacks and removing them afterwards.
  void TypeIntoActiveWindow(const std::string& utf8);
  std::unique_ptr<Process> StartActive(const std::vector<std::string>& argv,
                                       const std::filesystem::path& log = {},
                                       const std::map<std::string, std::string>& extraEnv = {});
  // Stops a program with windows and waits until the window manager is done
  // with them, so that the next program starts on a settled desktop.
  void StopWindowed(Process& process);
  static std::string ReadFile(const std::filesystem::path& path);
  // The desktop's clipboard as text (xclip must be installed).
  std::string Clipboard();

  std::unique_ptr<Desktop> desktop_;
  // Keeps one core busy while the case runs, as a loaded machine would.
  std::unique_ptr<Process> load_;
  test::TempDir dir_;
  std::vector<unsigned long> keyboardMapBefore_;
  std::unique_ptr<Process> target_;
  int targetCount_ = 0;
};

// Printable form of a received text for failure messages.
std::string Visible(const std::string& utf8);

}  // namespace vexo::e2e
