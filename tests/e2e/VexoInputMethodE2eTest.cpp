// The real Vexo on X11 where the desktop runs an input method, as GNOME on
// Xorg does: ibus, and applications that take their keys through its GTK and
// Qt input modules (GTK_IM_MODULE=ibus, QT_IM_MODULE=ibus). Every row arrives
// exactly, on the US and the Belgian layout: rows that need Shift on one
// layout and not on the other, a hyphen, é and è. The test fails when ibus
// does not run or the target does not type through it.
#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>
#include <map>
#include <string>

#include "E2eFixture.h"
#include "support/ListFileBuilder.h"

#ifndef VEXO_E2E_PROGRAM
#error "VEXO_E2E_PROGRAM must name the Vexo executable"
#endif
#ifndef VEXO_GTK_TARGET
#error "VEXO_GTK_TARGET must name the GTK target script"
#endif

namespace vexo::e2e {
namespace {

constexpr Millis kInputMethodStartLimit = 10s;

// Which input context ibus gives the keys to now: a new one once a target
// that types through ibus has the focus. Empty without an answer.
constexpr char kCurrentInputContext[] =
    "gdbus call --address \"$(ibus address)\" --dest org.freedesktop.IBus "
    "--object-path /org/freedesktop/IBus --method org.freedesktop.IBus.CurrentInputContext "
    "2>/dev/null";

struct Lookup {
  const char* typed;
  const char* expected;
};

class VexoInputMethodE2eTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_FALSE(FindOnPath("ibus-daemon").empty())
        << "ibus is not installed (scripts/setup.sh installs it)";
    std::filesystem::copy_file(VEXO_E2E_PROGRAM, dir_.Path() / "Vexo");
    dir_.Write("Vexo.lst", test::ListFileBuilder()
                               .Key(1315, 'P')
                               .Key(1341, 'C')
                               .Key(8550, 'Z')
                               .Key(9000, 'G')
                               .Section('C', {"1341 Céroux-Mousty"})
                               .Section('G', {"9000 GENT"})
                               .Section('P', {"1315 Piètrebais"})
                               .Section('Z', {"8550 ZWEVEGEM"})
                               .Bytes());
    // The session: its bus, and ibus as GNOME starts it on X11. Everyone
    // finds ibus through the folders below.
    session_ = {{"HOME", dir_.Path().string()},
                {"XDG_CONFIG_HOME", (dir_.Path() / "config").string()},
                {"XDG_CACHE_HOME", (dir_.Path() / "cache").string()},
                {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir_.Path() / "bus").string()}};
    bus_ = desktop_->Start({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                            "--address=" + session_["DBUS_SESSION_BUS_ADDRESS"]},
                           {}, session_);
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(dir_.Path() / "bus"); },
                          kInputMethodStartLimit));
    ibus_ = desktop_->Start({"ibus-daemon", "--xim", "--panel", "disable"},
                            dir_.Path() / "ibus.log", session_);
    ASSERT_TRUE(WaitUntil([&] { return !CurrentInputContext().empty(); }, kInputMethodStartLimit))
        << "ibus-daemon does not answer: " << ReadFile(dir_.Path() / "ibus.log");
  }

  // The target, typing through ibus: checked by ibus giving its keys to a
  // new input context, the target's own.
  void StartTargetThroughIbus(const std::vector<std::string>& argv,
                              std::map<std::string, std::string> env) {
    const std::string before = CurrentInputContext();
    env.insert(session_.begin(), session_.end());
    StartTarget(argv, env);
    ASSERT_TRUE(ibus_->Running()) << "ibus-daemon ended: " << ReadFile(dir_.Path() / "ibus.log");
    ASSERT_TRUE(WaitUntil(
        [&] {
          const std::string now = CurrentInputContext();
          return !now.empty() && now != before;
        },
        kInputMethodStartLimit))
        << "the target does not type through ibus";
  }

  std::string CurrentInputContext() const {
    // The test's own paths and display only: nothing here comes from outside.
    std::string command = "export";
    for (const auto& [name, value] : session_) command += " " + name + "='" + value + "'";
    command += " DISPLAY='" + desktop_->DisplayName() + "'; " + kCurrentInputContext;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    return pclose(pipe) == 0 ? out : std::string();
  }

  void LookUpAndInsert(const Lookup& lookup) {
    auto vexo = StartActive({(dir_.Path() / "Vexo").string()}, dir_.Path() / "vexo.log", session_);
    TypeIntoActiveWindow(lookup.typed);
    ASSERT_EQ(desktop_->Run({"xdotool", "key", "Insert"}), 0);
    EXPECT_EQ(Visible(ReceivedAfterDelivery(lookup.expected)), Visible(lookup.expected))
        << ReadFile(dir_.Path() / "vexo.log");
    StopWindowed(*vexo);
  }

  void EveryRowArrives(const std::vector<std::string>& target,
                       const std::map<std::string, std::string>& env) {
    const Lookup lookups[] = {
        {"9000", "9000\tGENT"},
        {"8550", "8550\tZWEVEGEM"},
        {"1341", "1341\tCéroux-Mousty"},
        {"1315", "1315\tPiètrebais"},
    };
    for (const Lookup& lookup : lookups) {
      for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(std::string(lookup.typed) + ", run " + std::to_string(run));
        StartTargetThroughIbus(target, env);
        if (HasFatalFailure()) return;
        LookUpAndInsert(lookup);
      }
    }
  }

  std::map<std::string, std::string> session_;
  std::unique_ptr<Process> bus_;
  std::unique_ptr<Process> ibus_;
};

TEST_P(VexoInputMethodE2eTest, AGtkApplicationTypingThroughIbusGetsEveryRowExactly) {
  EveryRowArrives({"/usr/bin/python3", VEXO_GTK_TARGET},
                  {{"GDK_BACKEND", "x11"}, {"GTK_IM_MODULE", "ibus"}});
}

TEST_P(VexoInputMethodE2eTest, AQtApplicationTypingThroughIbusGetsEveryRowExactly) {
  EveryRowArrives({VEXO_E2E_TARGET}, {{"QT_IM_MODULE", "ibus"}});
}

INSTANTIATE_TEST_SUITE_P(Keyboards, VexoInputMethodE2eTest,
                         ::testing::Values(Keyboard{"us", false}, Keyboard{"be", false}),
                         KeyboardName);

}  // namespace
}  // namespace vexo::e2e
