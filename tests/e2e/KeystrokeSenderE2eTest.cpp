// The desktop keystroke sender on a real X server: a stand-in window chooses a
// text, minimises itself, and the test checks what the application used before
// received.
#include <gtest/gtest.h>

#include <thread>

#include "E2eFixture.h"
#include "data/Cp1252.h"
#include "data/Utf8.h"

#ifndef VEXO_E2E_SEND_HARNESS
#error "VEXO_E2E_SEND_HARNESS must name the stand-in window"
#endif

namespace vexo::e2e {
namespace {

// Every printable character of Windows-1252, after a postcode and a Tab.
std::string AllCp1252Characters() {
  std::u32string text = U"1000\t";
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    char32_t ch = DecodeCp1252(static_cast<uint8_t>(byte));
    if (ch != 0x7F && !(ch >= 0x80 && ch < 0xA0)) text.push_back(ch);
  }
  return ToUtf8(text);
}

// Four batches of borrowed keys, each kept for a moment after typing.
constexpr Millis kBatchedDeliveryLimit = 20s;

class SenderE2eTest : public DesktopTest {
 protected:
  // The target has the focus; the stand-in starts (and so remembers the
  // target), becomes active, and sends on Insert.
  std::unique_ptr<Process> StartSender(const std::string& keys,
                                       const std::map<std::string, std::string>& env = {}) {
    return StartActive({VEXO_E2E_SEND_HARNESS, keys}, dir_.Path() / "sender.log", env);
  }
};

// The slower cases (batches, restore delays) run on one layout of each kind.
class SenderKeymapE2eTest : public SenderE2eTest {};

// More characters are missing on most layouts than there are free keycodes:
// they go out in batches, so this takes a few seconds.
TEST_P(SenderKeymapE2eTest, EveryWindows1252CharacterArrivesExactlyAndTheKeyboardIsRestored) {
  const std::string expected = AllCp1252Characters();
  StartTarget();
  auto sender = StartSender(expected);
  ASSERT_EQ(desktop_->Run({"xdotool", "key", "Insert"}), 0);
  EXPECT_EQ(Visible(ReceivedAfterDelivery(expected, kBatchedDeliveryLimit)), Visible(expected));
  EXPECT_EQ(desktop_->CapsLockOn(), GetParam().capsLock);
  EXPECT_TRUE(
      WaitUntil([&] { return desktop_->KeyboardMap() == keyboardMapBefore_; }, kKeymapRestoreLimit))
      << "keys added for missing characters were not removed";
}

TEST_P(SenderKeymapE2eTest, KeysLeftByAKilledSenderAreGivenBackByTheNextOne) {
  const std::string expected = "4000\tLiège Œuvre ÿŸ €";
  for (int run = 0; run < kRepeats; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    StartTarget();
    auto sender = StartSender(expected);
    ASSERT_EQ(desktop_->Run({"xdotool", "key", "Insert"}), 0);
    EXPECT_EQ(Visible(ReceivedAfterDelivery(expected)), Visible(expected))
        << ReadFile(dir_.Path() / "sender.log") << desktop_->DescribeWindows();
    // Killed before it gives the keys back.
    StopWindowed(*sender);
    EXPECT_NE(desktop_->KeyboardMap(), keyboardMapBefore_);
  }
  StartTarget();
  auto sender = StartSender(expected);
  ASSERT_EQ(desktop_->Run({"xdotool", "key", "Insert"}), 0);
  EXPECT_EQ(Visible(ReceivedAfterDelivery(expected)), Visible(expected))
      << ReadFile(dir_.Path() / "sender.log") << desktop_->DescribeWindows();
  EXPECT_TRUE(WaitUntil([&] { return desktop_->KeyboardMap() == keyboardMapBefore_; },
                        kKeymapRestoreLimit));
}

// libxdo reads the locale from the environment and drops every non-ASCII
// character under the C locale.
TEST_P(SenderKeymapE2eTest, AccentsArriveWhenTheEnvironmentSaysCLocale) {
  const std::string expected = "4000\tLiège Écaussinnes";
  StartTarget();
  auto sender = StartSender(expected, {{"LC_ALL", "C"}, {"LANG", "C"}});
  ASSERT_EQ(desktop_->Run({"xdotool", "key", "Insert"}), 0);
  EXPECT_EQ(Visible(ReceivedAfterDelivery(expected)), Visible(expected));
}

// Keys the user holds are never released and pressed again for them: the row
// waits until they let go, and goes to the clipboard if they do not.
TEST_P(SenderE2eTest, HeldShiftIsWaitedForAndNeverReleased) {
  const std::string expected = "4000\tLiège É";
  StartTarget();
  auto sender = StartSender(expected);
  // Shift+Insert chooses the row; Shift is let go a moment later.
  ASSERT_EQ(desktop_->Run({"xdotool", "keydown", "Shift_L", "key", "Insert"}), 0);
  std::this_thread::sleep_for(200ms);
  ASSERT_EQ(desktop_->Run({"xdotool", "keyup", "Shift_L"}), 0);
  EXPECT_EQ(Visible(ReceivedAfterDelivery(expected)), Visible(expected));

  // Shift still held when the sender stops waiting for it.
  StartTarget();
  sender = StartSender(expected);
  ASSERT_EQ(desktop_->Run({"xdotool", "keydown", "Shift_L", "key", "Insert"}), 0);
  EXPECT_TRUE(WaitUntil(
      [&] {
        return ReadFile(dir_.Path() / "sender.log").find("er bleef een toets ingedrukt") !=
               std::string::npos;
      },
      kDeliveryLimit))
      << ReadFile(dir_.Path() / "sender.log");
  ASSERT_EQ(desktop_->Run({"xdotool", "keyup", "Shift_L"}), 0);
  EXPECT_EQ(Received(), "");
  const auto clipboard = dir_.Path() / "clipboard.txt";
  desktop_->Run({"sh", "-c", "xclip -o -selection clipboard > '" + clipboard.string() + "'"});
  EXPECT_EQ(Visible(ReadFile(clipboard)), Visible(expected));
}

TEST_P(SenderE2eTest, NothingIsTypedWhenThePreviousWindowIsGone) {
  // A second application, which the user did not come from.
  auto bystanderOutput = dir_.Path() / "bystander.txt";
  auto bystander = StartActive({VEXO_E2E_TARGET, bystanderOutput.string()});
  StartTarget();
  auto sender = StartSender("1000\tBrussel");
  // The user's application closes while the lookup window is active; after
  // minimising, the window manager activates the bystander instead.
  target_->Stop();
  ASSERT_EQ(desktop_->Run({"xdotool", "key", "Insert"}), 0);
  ASSERT_TRUE(desktop_->WaitForActiveProcess(bystander->Pid(), kStartLimit));
  EXPECT_TRUE(WaitUntil(
      [&] {
        return ReadFile(dir_.Path() / "sender.log").find("niets getypt") != std::string::npos;
      },
      kDeliveryLimit))
      << ReadFile(dir_.Path() / "sender.log");
  EXPECT_EQ(ReadFile(bystanderOutput), "");
}

INSTANTIATE_TEST_SUITE_P(Keyboards, SenderE2eTest,
                         ::testing::Values(Keyboard{"us", false}, Keyboard{"be", false},
                                           Keyboard{"be", true}, Keyboard{"us", true}),
                         KeyboardName);
INSTANTIATE_TEST_SUITE_P(Keyboards, SenderKeymapE2eTest,
                         ::testing::Values(Keyboard{"us", false}, Keyboard{"be", true}),
                         KeyboardName);

}  // namespace
}  // namespace vexo::e2e
