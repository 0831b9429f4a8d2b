#pragma once

#include <cstdint>

// The X keysym that types a character: the one rule for every way of typing
// that names keys by keysym (X11's keyboard map, the keymap a Wayland virtual
// keyboard uploads, the RemoteDesktop portal).
namespace vexo {

using Keysym = uint32_t;

// The Tab key.
inline constexpr Keysym kTabKeysym = 0xff09;

// The classic keysym where X has one (Latin-1, and the symbols of
// Windows-1252 beyond it such as EuroSign), otherwise the Unicode keysym
// 0x01000000 + code point.
Keysym KeysymForCharacter(char32_t ch);

// The character a keysym types, or 0 when it is not a character keysym of
// the ranges above (the Tab key, say).
char32_t CharacterForKeysym(Keysym sym);

}  // namespace vexo
