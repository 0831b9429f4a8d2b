#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <string>

#include "wayland/VirtualKeymap.h"

namespace vexo::wayland {
namespace {

using Keymap = std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)>;
using State = std::unique_ptr<xkb_state, decltype(&xkb_state_unref)>;

// What a client that receives these keys reads: each batch's keymap compiled
// as a Wayland client compiles it (no xkb data files, no environment), each
// key turned into text, Tab as '\t'.
std::u32string Replay(const std::vector<KeymapBatch>& batches) {
  std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
      xkb_context_new(static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES |
                                                     XKB_CONTEXT_NO_ENVIRONMENT_NAMES)),
      &xkb_context_unref);
  std::u32string typed;
  for (const KeymapBatch& batch : batches) {
    Keymap keymap(xkb_keymap_new_from_string(context.get(), batch.keymap.c_str(),
                                             XKB_KEYMAP_FORMAT_TEXT_V1,
                                             XKB_KEYMAP_COMPILE_NO_FLAGS),
                  &xkb_keymap_unref);
    EXPECT_NE(keymap, nullptr) << batch.keymap;
    if (!keymap) return typed;
    State state(xkb_state_new(keymap.get()), &xkb_state_unref);
    for (uint32_t key : batch.keys) {
      const xkb_keycode_t keycode = key + 8;
      if (xkb_state_key_get_one_sym(state.get(), keycode) == XKB_KEY_Tab) {
        typed += U'\t';
      } else {
        typed += static_cast<char32_t>(xkb_state_key_get_utf32(state.get(), keycode));
      }
    }
  }
  return typed;
}

KeystrokeSequence Row(const std::u32string& postcode, const std::u32string& name) {
  return {Keystroke::Text(postcode), Keystroke::Tab(), Keystroke::Text(name)};
}

TEST(VirtualKeymapTest, RowsArriveExactlyWhateverTheirCharacters) {
  const struct {
    std::u32string postcode, name;
  } rows[] = {
      {U"1000", U"Brussel"},
      {U"4000", U"Liège"},
      {U"7880", U"Flobecq (Vloesberg)"},
      {U"9999", U"Œuvre «ÿ» €ŠŽ Ħ 𝄞"},  // cp1252 beyond Latin-1, and beyond the BMP
      {U"3000", U"aA bB ÉéÇç"},           // case pairs are separate keys: Caps Lock plays no part
  };
  for (const auto& row : rows) {
    const auto batches = PlanKeymapBatches(Row(row.postcode, row.name));
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(Replay(batches), row.postcode + U"\t" + row.name);
  }
}

TEST(VirtualKeymapTest, EachDistinctCharacterHasOneKeyAndTabItsOwn) {
  const auto batches = PlanKeymapBatches(Row(U"1001", U"aba"));
  ASSERT_EQ(batches.size(), 1u);
  const std::vector<uint32_t> keys = batches[0].keys;
  ASSERT_EQ(keys.size(), 8u);
  EXPECT_EQ(keys[0], keys[3]);  // '1'
  EXPECT_EQ(keys[1], keys[2]);  // '0'
  EXPECT_EQ(keys[4], kEvdevTab);
  EXPECT_EQ(keys[5], keys[7]);  // 'a'
  EXPECT_NE(keys[5], keys[6]);
  for (uint32_t key : keys) {
    EXPECT_GE(key, kFirstEvdevCode);
    EXPECT_LE(key, kLastEvdevCode);
  }
}

TEST(VirtualKeymapTest, MoreCharactersThanKeysGoOutInBatches) {
  const KeystrokeSequence keys = Row(U"abcabc", U"de");
  const auto batches = PlanKeymapBatches(keys, 2);
  ASSERT_EQ(batches.size(), 4u);  // ab | ca | bc+Tab+d | e
  EXPECT_EQ(Replay(batches), U"abcabc\tde");

  // Enough distinct characters to use up every keycode of one keymap.
  std::u32string many;
  for (char32_t c = 0x100; c < 0x100 + 300; ++c) many += c;
  const auto big = PlanKeymapBatches({Keystroke::Text(many)});
  EXPECT_EQ(big.size(), 2u);
  EXPECT_EQ(Replay(big), many);
}

TEST(VirtualKeymapTest, EmptyRowsTypeNothing) {
  EXPECT_TRUE(PlanKeymapBatches({}).empty());
  EXPECT_TRUE(PlanKeymapBatches({Keystroke::Text(U"")}).empty());
}

}  // namespace
}  // namespace vexo::wayland
