#pragma once

#include <Qt>
#include <cstdint>

// Qt's keys and modifiers as the window's key handlers expect them (the codes
// and the Shift mask of src/window/KeyCodes.h).
namespace vexo {

// The virtual-key code of a Qt key, or 0 for keys without a simple equivalent.
int16_t VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);
int16_t ShiftState(Qt::KeyboardModifiers modifiers);

}  // namespace vexo
