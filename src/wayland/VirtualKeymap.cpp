#include "wayland/VirtualKeymap.h"

#include <cstdio>

#include "keystrokes/Keysyms.h"

namespace vexo::wayland {
namespace {

constexpr std::size_t kFreeKeycodes = kLastEvdevCode - kFirstEvdevCode;  // all but Tab's

// The evdev code of the n-th character of a batch: consecutive, around Tab.
uint32_t CodeForIndex(std::size_t index) {
  auto code = static_cast<uint32_t>(kFirstEvdevCode + index);
  return code >= kEvdevTab ? code + 1 : code;
}

std::string Hex(uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%x", value);
  return buffer;
}

}  // namespace

std::string KeymapText(const std::u32string& characters) {
  // Self-contained: no includes, so it compiles the same with any xkb data
  // files, or none, on the compositor's and the client's side.
  std::string text =
      "xkb_keymap {\n"
      "xkb_keycodes \"vexo\" {\n"
      "  minimum = 8;\n"
      "  maximum = 255;\n";
  const std::string tabName = "<T" + std::to_string(kEvdevTab + 8) + ">";
  text += "  " + tabName + " = " + std::to_string(kEvdevTab + 8) + ";\n";
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const uint32_t keycode = CodeForIndex(i) + 8;
    text += "  <K" + std::to_string(keycode) + "> = " + std::to_string(keycode) + ";\n";
  }
  text +=
      "};\n"
      "xkb_types \"vexo\" {\n"
      "  type \"ONE_LEVEL\" {\n"
      "    modifiers = none;\n"
      "    level_name[Level1] = \"Any\";\n"
      "  };\n"
      "};\n"
      "xkb_compatibility \"vexo\" {\n"
      "};\n"
      "xkb_symbols \"vexo\" {\n";
  text += "  key " + tabName + " { [ " + Hex(kTabKeysym) + " ] };\n";
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const uint32_t keycode = CodeForIndex(i) + 8;
    text += "  key <K" + std::to_string(keycode) + "> { [ " + Hex(KeysymForCharacter(characters[i])) +
            " ] };\n";
  }
  text +=
      "};\n"
      "};\n";
  return text;
}

std::vector<KeymapBatch> PlanKeymapBatches(const KeystrokeSequence& keys,
                                           std::size_t keysPerBatch) {
  if (keysPerBatch == 0 || keysPerBatch > kFreeKeycodes) keysPerBatch = kFreeKeycodes;
  std::vector<KeymapBatch> batches;
  std::u32string placed;  // characters of the current batch, by key index
  std::vector<uint32_t> codes;
  auto close = [&] {
    if (codes.empty()) return;
    batches.push_back({KeymapText(placed), std::move(codes)});
    placed.clear();
    codes.clear();
  };
  for (const Keystroke& piece : keys) {
    if (piece.IsTab()) {
      codes.push_back(kEvdevTab);
      continue;
    }
    for (char32_t c : piece.Characters()) {
      auto at = placed.find(c);
      if (at == std::u32string::npos) {
        if (placed.size() == keysPerBatch) close();
        at = placed.size();
        placed.push_back(c);
      }
      codes.push_back(CodeForIndex(at));
    }
  }
  close();
  return batches;
}

}  // namespace vexo::wayland
