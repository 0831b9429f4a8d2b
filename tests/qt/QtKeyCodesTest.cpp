#include <gtest/gtest.h>

#include "qt/QtKeyCodes.h"

namespace vexo {
namespace {

TEST(QtKeyCodesTest, QtKeysMapToVirtualKeyCodes) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    int16_t code;
  };
  const Case cases[] = {
      {Qt::Key_Up, Qt::NoModifier, 38},     {Qt::Key_Down, Qt::NoModifier, 40},
      {Qt::Key_Insert, Qt::NoModifier, 45}, {Qt::Key_Escape, Qt::NoModifier, 27},
      {Qt::Key_A, Qt::NoModifier, 65},      {Qt::Key_Z, Qt::ShiftModifier, 90},
      {Qt::Key_0, Qt::NoModifier, 48},      {Qt::Key_9, Qt::NoModifier, 57},
      {Qt::Key_5, Qt::KeypadModifier, 101}, {Qt::Key_Enter, Qt::KeypadModifier, 13},
      {Qt::Key_F1, Qt::NoModifier, 112},    {Qt::Key_PageDown, Qt::NoModifier, 34},
      {Qt::Key_Eacute, Qt::NoModifier, 0},  {Qt::Key_unknown, Qt::NoModifier, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyCode(c.key, c.modifiers), c.code) << c.key;
}

TEST(KeyCodesTest, ModifiersMapToTheShiftMask) {
  EXPECT_EQ(ShiftState(Qt::NoModifier), 0);
  EXPECT_EQ(ShiftState(Qt::ShiftModifier), 1);
  EXPECT_EQ(ShiftState(Qt::ControlModifier), 2);
  EXPECT_EQ(ShiftState(Qt::AltModifier), 4);
  EXPECT_EQ(
      ShiftState(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier),
      7);
}

}  // namespace
}  // namespace vexo
