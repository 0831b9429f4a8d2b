#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <optional>
#include <string>

namespace vexo {

// What a screen reader is told of a window in place of what the standard
// object of its class would say. Empty or 0 keeps the standard answer.
struct AccessibleText {
  std::wstring name;
  std::wstring description;
  long role = 0;  // a ROLE_SYSTEM_* value
};

// Answers WM_GETOBJECT for the client object of `hwnd`: the system's standard
// object for that window (states, value, children, location, actions), with
// `text` as its name, description and role. Nothing for the other objects, or
// when the accessibility library cannot be loaded: the message then goes on to
// the window's own procedure. oleacc and COM are loaded by the first request,
// so a session without a screen reader never loads them.
std::optional<LRESULT> AnswerGetObject(HWND hwnd, WPARAM wParam, LPARAM lParam,
                                       const AccessibleText& text);

}  // namespace vexo
