#pragma once

#include <string>
#include <vector>

#include "x11/TypingText.h"

// Typing through libxdo (XTest). xdo.h stays inside XdoTyper.cpp: its X11
// macros clash with Qt's headers.
namespace vexo::x11 {

// Types the pieces into the window that has the input focus: text as the
// characters themselves, Tab as the Tab key. Locked and held modifiers (Caps
// Lock, Shift...) are released for the duration and set back afterwards, so
// they cannot change what arrives. Characters missing from the keyboard map
// should have been given keys first (X11Session::ExtendKeymap). Returns an
// empty string on success, otherwise what went wrong.
std::string TypeWithXdo(const std::vector<TypingPiece>& pieces);

}  // namespace vexo::x11
