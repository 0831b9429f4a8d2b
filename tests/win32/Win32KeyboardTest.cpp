// The target's keyboard as Windows describes it, and the input events that
// type with its keys: on the layout Wine gives the test's desktop (US).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/Win32Backend.h"
#include "win32/Win32Keyboard.h"

namespace vexo::test {
namespace {

struct Event {
  WORD vk;
  bool up;
  bool operator==(const Event&) const = default;
};

std::vector<Event> Keys(const std::vector<INPUT>& inputs) {
  std::vector<Event> events;
  for (const INPUT& input : inputs) {
    EXPECT_EQ(input.type, static_cast<DWORD>(INPUT_KEYBOARD));
    EXPECT_EQ(input.ki.dwFlags & KEYEVENTF_UNICODE, 0U) << "a key, not a packet";
    EXPECT_NE(input.ki.wScan, 0) << "with its scan code, for those who read those";
    events.push_back({input.ki.wVk, (input.ki.dwFlags & KEYEVENTF_KEYUP) != 0});
  }
  return events;
}

std::vector<Event> Pressed(WORD vk) {
  return {{vk, false}, {vk, true}};
}
std::vector<Event> WithShift(WORD vk) {
  return {{VK_LSHIFT, false}, {vk, false}, {vk, true}, {VK_LSHIFT, true}};
}

TEST(Win32KeyboardTest, CharactersGoAsTheLayoutsKeysUnderCapsLockAsItIs) {
  const HKL layout = KeyboardLayoutOf(nullptr);
  const KeyboardDescription us = DescribeKeyboard(layout);
  ASSERT_FALSE(us.keys.empty());
  struct Case {
    char32_t c;
    bool capsLock;
    std::vector<Event> events;
  };
  const Case cases[] = {
      {U'a', false, Pressed('A')},          {U'A', false, WithShift('A')},
      {U'A', true, Pressed('A')},           {U'a', true, WithShift('A')},
      {U'9', false, Pressed('9')},          {U'(', false, WithShift('9')},
      {U'-', false, Pressed(VK_OEM_MINUS)}, {U' ', false, Pressed(VK_SPACE)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<uint32_t>(c.c)) + (c.capsLock ? " caps" : ""));
    uint8_t held = 0;
    EXPECT_EQ(Keys(InputsForCharacter(c.c, us, c.capsLock, layout, held, true)), c.events);
    EXPECT_EQ(held, 0) << "the last character lets go of everything";
  }
  uint8_t held = 0;
  EXPECT_EQ(Keys(InputsForTab(layout, held)), Pressed(VK_TAB));
}

// Shift stays down over a run of capitals, and goes up before a character
// that does not want it, and after the last.
TEST(Win32KeyboardTest, ARunOfCapitalsHoldsShiftOnce) {
  const HKL layout = KeyboardLayoutOf(nullptr);
  const KeyboardDescription us = DescribeKeyboard(layout);
  std::vector<Event> events;
  uint8_t held = 0;
  const std::u32string text = U"GEnT";
  for (size_t i = 0; i < text.size(); ++i)
    for (const Event& event :
         Keys(InputsForCharacter(text[i], us, false, layout, held, i + 1 == text.size())))
      events.push_back(event);
  const std::vector<Event> expected = {{VK_LSHIFT, false}, {'G', false}, {'G', true},
                                       {'E', false},       {'E', true},  {VK_LSHIFT, true},
                                       {'N', false},       {'N', true},  {VK_LSHIFT, false},
                                       {'T', false},       {'T', true},  {VK_LSHIFT, true}};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(held, 0);
  // A packet lets go of what was held first.
  held = kShiftKey;
  const std::vector<INPUT> packet = InputsForCharacter(U'é', us, false, layout, held, false);
  ASSERT_EQ(packet.size(), 3u);
  EXPECT_EQ(packet[0].ki.wVk, VK_LSHIFT);
  EXPECT_EQ(packet[0].ki.dwFlags, static_cast<DWORD>(KEYEVENTF_KEYUP));
  EXPECT_EQ(held, 0);
}

TEST(Win32KeyboardTest, WhatNoKeyMakesGoesAsUnicodeUnits) {
  const HKL layout = KeyboardLayoutOf(nullptr);
  const KeyboardDescription us = DescribeKeyboard(layout);
  for (const auto& [c, units] :
       {std::pair<char32_t, std::vector<WORD>>{U'é', {0xE9}}, {U'😀', {0xD83D, 0xDE00}}}) {
    uint8_t held = 0;
    const std::vector<INPUT> inputs = InputsForCharacter(c, us, false, layout, held, true);
    ASSERT_EQ(inputs.size(), 2 * units.size());
    for (size_t i = 0; i < units.size(); ++i) {
      EXPECT_EQ(inputs[2 * i].ki.wScan, units[i]);
      EXPECT_EQ(inputs[2 * i].ki.dwFlags, static_cast<DWORD>(KEYEVENTF_UNICODE));
      EXPECT_EQ(inputs[2 * i + 1].ki.dwFlags,
                static_cast<DWORD>(KEYEVENTF_UNICODE | KEYEVENTF_KEYUP));
    }
  }
}

// A SendInput that stops short leaves down what it pressed and did not
// release yet: the give-up lets go of exactly that.
TEST(Win32KeyboardTest, KeysLeftDownByAnInputCutShort) {
  const HKL layout = KeyboardLayoutOf(nullptr);
  uint8_t held = 0;
  const std::vector<INPUT> shiftA =
      InputsForCharacter(U'A', DescribeKeyboard(layout), false, layout, held, true);
  ASSERT_EQ(shiftA.size(), 4u);
  const auto keysOf = [](const std::vector<INPUT>& inputs) {
    std::vector<WORD> keys;
    for (const INPUT& input : inputs) keys.push_back(input.ki.wVk);
    return keys;
  };
  EXPECT_EQ(keysOf(KeysLeftDown(shiftA, 0)), std::vector<WORD>{});
  EXPECT_EQ(keysOf(KeysLeftDown(shiftA, 1)), std::vector<WORD>{VK_LSHIFT});
  EXPECT_EQ(keysOf(KeysLeftDown(shiftA, 2)), (std::vector<WORD>{VK_LSHIFT, 'A'}));
  EXPECT_EQ(keysOf(KeysLeftDown(shiftA, 3)), std::vector<WORD>{VK_LSHIFT});
  EXPECT_EQ(keysOf(KeysLeftDown(shiftA, 4)), std::vector<WORD>{});
}

}  // namespace
}  // namespace vexo::test
