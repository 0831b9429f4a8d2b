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
    EXPECT_EQ(Keys(InputsForCharacter(c.c, us, c.capsLock, layout)), c.events);
  }
  EXPECT_EQ(Keys(InputsForTab(layout)), Pressed(VK_TAB));
}

// Each capital of a run has its own Shift: a Shift held from one character to
// the next is lost where the focus changes meanwhile (Wine sets the
// modifiers back to the X server's then), and the rest of the run would come
// in small letters.
TEST(Win32KeyboardTest, EveryCharacterLetsGoOfItsModifiers) {
  const HKL layout = KeyboardLayoutOf(nullptr);
  const KeyboardDescription us = DescribeKeyboard(layout);
  std::vector<Event> events;
  for (const char32_t c : std::u32string(U"GEn"))
    for (const Event& event : Keys(InputsForCharacter(c, us, false, layout)))
      events.push_back(event);
  std::vector<Event> expected = WithShift('G');
  for (const Event& event : WithShift('E')) expected.push_back(event);
  for (const Event& event : Pressed('N')) expected.push_back(event);
  EXPECT_EQ(events, expected);
}

TEST(Win32KeyboardTest, WhatNoKeyMakesGoesAsUnicodeUnits) {
  const HKL layout = KeyboardLayoutOf(nullptr);
  const KeyboardDescription us = DescribeKeyboard(layout);
  for (const auto& [c, units] :
       {std::pair<char32_t, std::vector<WORD>>{U'é', {0xE9}}, {U'😀', {0xD83D, 0xDE00}}}) {
    const std::vector<INPUT> inputs = InputsForCharacter(c, us, false, layout);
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
  const std::vector<INPUT> shiftA =
      InputsForCharacter(U'A', DescribeKeyboard(layout), false, layout);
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
