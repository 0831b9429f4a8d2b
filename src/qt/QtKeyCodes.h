#pragma once

#include <Qt>
#include <cstdint>

// Key codes as the window's key handlers expect them: the Windows virtual-key
// codes (Up 38, Down 40, Insert 45...).
namespace vexo {

// The virtual-key code of a Qt key, or 0 for keys without a simple equivalent.
int16_t VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);

}  // namespace vexo
