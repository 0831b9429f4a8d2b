#pragma once

#include <QString>
#include <cstdint>
#include <string>

// Text crosses between the window logic, which counts characters (code points),
// and Qt, which counts UTF-16 units. The two differ only outside the Basic
// Multilingual Plane (a pasted emoji, say), but there they must not drift apart.
namespace vexo {

QString ToQString(const std::u32string& text);
std::u32string ToU32String(const QString& text);

// The UTF-16 index of the character at `index` (clamped to the text).
int Utf16Index(const QString& text, int32_t index);
// The number of characters before the UTF-16 index `utf16Index`.
int32_t CharacterIndex(const QString& text, int utf16Index);

}  // namespace vexo
