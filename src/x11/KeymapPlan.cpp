#include "x11/KeymapPlan.h"

#include "data/CaseMapping.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vexo::x11 {

namespace {

constexpr KeySym32 kUnicodeKeysymBase = 0x01000000;

// The Windows-1252 characters beyond Latin-1 that X names with a classic keysym.
constexpr std::array<std::pair<char32_t, KeySym32>, 22> kLegacyKeysyms = {{
    {U'\u0160', 0x01a9}, {U'\u017D', 0x01ae}, {U'\u0161', 0x01b9}, {U'\u017E', 0x01be},
    {U'\u0152', 0x13bc}, {U'\u0153', 0x13bd}, {U'\u0178', 0x13be}, {U'\u0192', 0x08f6},
    {U'\u2014', 0x0aa9}, {U'\u2013', 0x0aaa}, {U'\u2026', 0x0aae}, {U'\u2122', 0x0ac9},
    {U'\u2018', 0x0ad0}, {U'\u2019', 0x0ad1}, {U'\u201C', 0x0ad2}, {U'\u201D', 0x0ad3},
    {U'\u2030', 0x0ad5}, {U'\u2020', 0x0af1}, {U'\u2021', 0x0af2}, {U'\u201A', 0x0afd},
    {U'\u201E', 0x0afe}, {U'\u20AC', 0x20ac},
}};

bool IsLatin1Keysym(KeySym32 sym) {
  return (sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF);
}

}  // namespace

KeySym32 KeysymForCharacter(char32_t ch) {
  if (IsLatin1Keysym(ch)) return ch;
  for (const auto& [legacyCh, sym] : kLegacyKeysyms) {
    if (legacyCh == ch) return sym;
  }
  return kUnicodeKeysymBase + ch;
}

char32_t CharacterForKeysym(KeySym32 sym) {
  if (IsLatin1Keysym(sym)) return sym;
  if (sym > kUnicodeKeysymBase && sym <= kUnicodeKeysymBase + 0x10FFFF) {
    return sym - kUnicodeKeysymBase;
  }
  for (const auto& [ch, legacySym] : kLegacyKeysyms) {
    if (legacySym == sym) return ch;
  }
  return 0;
}

int CoreKeymap::KeycodeCount() const {
  return symsPerKeycode > 0 ? static_cast<int>(syms.size()) / symsPerKeycode : 0;
}

KeySym32 CoreKeymap::Sym(int keycode, int index) const {
  int row = keycode - minKeycode;
  if (row < 0 || row >= KeycodeCount() || index < 0 || index >= symsPerKeycode) return 0;
  return syms[static_cast<size_t>(row * symsPerKeycode + index)];
}

bool CoreKeymap::IsEmpty(int keycode) const {
  for (int i = 0; i < symsPerKeycode; ++i) {
    if (Sym(keycode, i) != 0) return false;
  }
  return true;
}

KeymapPlan PlanKeymapAdditions(const CoreKeymap& map, const std::u32string& characters) {
  const int reachableLevels = std::min(map.symsPerKeycode, 2);
  auto present = [&](char32_t ch) {
    for (int keycode = map.minKeycode; keycode < map.minKeycode + map.KeycodeCount(); ++keycode) {
      for (int i = 0; i < reachableLevels; ++i) {
        if (CharacterForKeysym(map.Sym(keycode, i)) == ch) return true;
      }
    }
    return false;
  };

  // The missing characters as the keys they need: [lower, upper] or [c, d].
  std::vector<std::pair<char32_t, char32_t>> keys;
  std::u32string handled;
  auto take = [&](char32_t ch) {
    handled.push_back(ch);
    return ch;
  };
  for (size_t i = 0; i < characters.size(); ++i) {
    char32_t ch = characters[i];
    if (handled.find(ch) != std::u32string::npos || present(ch)) continue;
    if (char32_t partner = CasePartner1252(ch)) {
      char32_t lower = IsCapital1252(ch) ? partner : ch;
      char32_t capital = IsCapital1252(ch) ? ch : partner;
      keys.emplace_back(take(lower), take(capital));
      continue;
    }
    take(ch);
    char32_t second = 0;
    for (size_t j = i + 1; j < characters.size() && second == 0; ++j) {
      char32_t other = characters[j];
      if (handled.find(other) == std::u32string::npos && CasePartner1252(other) == 0 &&
          !present(other)) {
        second = take(other);
      }
    }
    keys.emplace_back(ch, second);
  }

  KeymapPlan plan;
  int nextFree = map.minKeycode + map.KeycodeCount() - 1;
  for (const auto& [plain, shifted] : keys) {
    while (nextFree >= map.minKeycode && !map.IsEmpty(nextFree)) --nextFree;
    if (nextFree < map.minKeycode) {
      plan.unplaced.push_back(plain);
      if (shifted != 0) plan.unplaced.push_back(shifted);
      continue;
    }
    plan.additions.push_back(
        {nextFree, KeysymForCharacter(plain), shifted != 0 ? KeysymForCharacter(shifted) : 0});
    --nextFree;
  }
  return plan;
}

}  // namespace vexo::x11
