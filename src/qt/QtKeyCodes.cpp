#include "qt/QtKeyCodes.h"

#include "window/KeyCodes.h"

namespace vexo {

int16_t VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers) {
  // Letters and digits share their ASCII codes with the virtual keys; keypad
  // digits have codes of their own (96 to 105).
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
    const int digit = qtKey - Qt::Key_0;
    return static_cast<int16_t>(modifiers.testFlag(Qt::KeypadModifier) ? 96 + digit : '0' + digit);
  }
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<int16_t>(qtKey);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
    return static_cast<int16_t>(112 + qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Alt:
      return 18;
    case Qt::Key_Pause:
      return 19;
    case Qt::Key_CapsLock:
      return 20;
    case Qt::Key_Escape:
      return keys::kEscape;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return keys::kUp;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return keys::kDown;
    case Qt::Key_Insert:
      return keys::kInsert;
    case Qt::Key_Delete:
      return 46;
    default:
      return 0;
  }
}

int16_t ShiftState(Qt::KeyboardModifiers modifiers) {
  return keys::ShiftOf(modifiers.testFlag(Qt::ShiftModifier),
                       modifiers.testFlag(Qt::ControlModifier),
                       modifiers.testFlag(Qt::AltModifier));
}

}  // namespace vexo
