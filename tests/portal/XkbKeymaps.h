#pragma once

#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <string>

namespace vexo::test {

// The keyboard map a compositor would send for these layouts (xkb text), built
// from the system's xkb data as GNOME or KDE build theirs.
inline std::string KeymapText(const char* layouts, const char* variants = "",
                              const char* options = "") {
  std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
      xkb_context_new(XKB_CONTEXT_NO_FLAGS), xkb_context_unref);
  const xkb_rule_names names = {"evdev", "pc105", layouts, variants, options};
  std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
      xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS),
      xkb_keymap_unref);
  if (keymap == nullptr) return {};
  std::unique_ptr<char, decltype(&free)> text(
      xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1), free);
  return text != nullptr ? std::string(text.get()) : std::string();
}

}  // namespace vexo::test
