#pragma once

#include <Qt>
#include <cstdint>

// Key codes and modifier states as the window's key handlers expect them: the
// Windows virtual-key codes (Up 38, Down 40, Insert 45...) and the Shift mask
// 1 Shift, 2 Ctrl, 4 Alt.
namespace vexo {

// The virtual-key code of a Qt key, or 0 for keys without a simple equivalent.
int16_t VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);
int16_t ShiftState(Qt::KeyboardModifiers modifiers);

}  // namespace vexo
