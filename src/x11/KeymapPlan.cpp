#include "x11/KeymapPlan.h"

#include <algorithm>
#include <utility>

#include "data/CaseMapping.h"

namespace vexo::x11 {

int CoreKeymap::KeycodeCount() const {
  return symsPerKeycode > 0 ? static_cast<int>(syms.size()) / symsPerKeycode : 0;
}

Keysym CoreKeymap::Sym(int keycode, int index) const {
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
