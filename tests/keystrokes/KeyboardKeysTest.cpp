// Which keys type a character, as a table over three layouts described by
// hand the way Windows describes them (virtual keys follow the key caps, scan
// codes the key positions): US, Belgian AZERTY and French AZERTY, each with
// Caps Lock off and on.
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>

#include "keystrokes/KeyboardKeys.h"

namespace vexo {

void PrintTo(const CharacterKeys& keys, std::ostream* out) {
  static const char* const kWays[] = {"key", "dead key", "packet"};
  *out << kWays[static_cast<int>(keys.way)] << (keys.capsLockOff ? " with Caps Lock off" : "");
  for (const KeyStroke& stroke : keys.strokes)
    *out << " [vk 0x" << std::hex << stroke.virtualKey << " scan 0x" << stroke.scanCode
         << " modifiers " << std::dec << int{stroke.modifiers} << "]";
}

namespace {

constexpr uint8_t kNone = 0;
constexpr uint8_t kShift = kShiftKey;

// Virtual keys of the keys used below.
constexpr uint16_t kVkSpace = 0x20, kVkOem1 = 0xBA, kVkOemMinus = 0xBD, kVkOem6 = 0xDD;

// A key whose outputs Caps Lock leaves alone (digits, symbols).
LayoutKey Symbol(uint16_t vk, uint16_t scan, char32_t plain, char32_t shift, char32_t altGr = 0) {
  LayoutKey key{vk, scan, {}};
  for (auto& caps : key.outputs) caps = {{{plain}, {shift}, {altGr}, {}}};
  return key;
}

// A letter: Caps Lock turns its case, Shift turns it back.
LayoutKey Letter(char32_t lower, uint16_t scan) {
  const char32_t upper = lower - U'a' + U'A';
  LayoutKey key{static_cast<uint16_t>(upper), scan, {}};
  key.outputs[0] = {{{lower}, {upper}, {}, {}}};
  key.outputs[1] = {{{upper}, {lower}, {}, {}}};
  return key;
}

// A key of the AZERTY number row whose base is a letter: Caps Lock gives
// its capital (as Windows' Belgian and French layouts do for é, è, ç, à).
LayoutKey NumberRowLetter(uint16_t vk, uint16_t scan, char32_t lower, char32_t upper,
                          char32_t digit, char32_t altGr = 0) {
  LayoutKey key{vk, scan, {}};
  key.outputs[0] = {{{lower}, {digit}, {altGr}, {}}};
  key.outputs[1] = {{{upper}, {digit}, {altGr}, {}}};
  return key;
}

LayoutKey Dead(LayoutKey key, size_t state) {
  for (auto& caps : key.outputs) caps[state].dead = true;
  return key;
}

void AddLetters(KeyboardDescription& keyboard, const char* lettersByScan, uint16_t firstScan) {
  uint16_t scan = firstScan;
  for (const char* c = lettersByScan; *c != '\0'; ++c, ++scan)
    if (*c != ' ') keyboard.keys.push_back(Letter(static_cast<char32_t>(*c), scan));
}

KeyboardDescription Us() {
  KeyboardDescription us;
  const char* shifted = ")!@#$%^&*(";
  for (char32_t digit = U'0'; digit <= U'9'; ++digit) {
    const auto scan = static_cast<uint16_t>(digit == U'0' ? 0x0B : 0x02 + (digit - U'1'));
    us.keys.push_back(Symbol(static_cast<uint16_t>(digit), scan, digit,
                             static_cast<char32_t>(shifted[digit - U'0'])));
  }
  AddLetters(us, "qwertyuiop", 0x10);
  AddLetters(us, "asdfghjkl", 0x1E);
  AddLetters(us, "zxcvbnm", 0x2C);
  us.keys.push_back(Symbol(kVkOemMinus, 0x0C, U'-', U'_'));
  us.keys.push_back(Symbol(kVkSpace, 0x39, U' ', U' '));
  return us;
}

// What the two AZERTY layouts share: the letters where AZERTY has them, the
// circumflex and diaeresis dead key, and what it makes.
KeyboardDescription Azerty() {
  KeyboardDescription azerty;
  AddLetters(azerty, "azertyuiop", 0x10);
  AddLetters(azerty, "qsdfghjklm", 0x1E);
  AddLetters(azerty, "wxcvbn", 0x2C);
  azerty.keys.push_back(Dead(Dead(Symbol(kVkOem6, 0x1A, U'^', U'¨'), 0), 1));
  azerty.keys.push_back(Symbol(kVkSpace, 0x39, U' ', U' '));
  azerty.deadKeyResults = {
      {U'^', U'e', U'ê'}, {U'^', U'a', U'â'}, {U'¨', U'e', U'ë'}, {U'^', U' ', U'^'}};
  return azerty;
}

KeyboardDescription Belgian() {
  KeyboardDescription be = Azerty();
  be.keys.push_back(Symbol(0x31, 0x02, U'&', U'1', U'|'));
  be.keys.push_back(NumberRowLetter(0x32, 0x03, U'é', U'É', U'2', U'@'));
  be.keys.push_back(Symbol(0x33, 0x04, U'"', U'3', U'#'));
  be.keys.push_back(Symbol(0x34, 0x05, U'\'', U'4'));
  be.keys.push_back(Symbol(0x35, 0x06, U'(', U'5'));
  be.keys.push_back(Symbol(0x36, 0x07, U'§', U'6'));
  be.keys.push_back(NumberRowLetter(0x37, 0x08, U'è', U'È', U'7'));
  be.keys.push_back(Symbol(0x38, 0x09, U'!', U'8'));
  be.keys.push_back(NumberRowLetter(0x39, 0x0A, U'ç', U'Ç', U'9', U'{'));
  be.keys.push_back(NumberRowLetter(0x30, 0x0B, U'à', U'À', U'0', U'}'));
  be.keys.push_back(Symbol(0xDB, 0x0C, U')', U'°'));
  be.keys.push_back(Symbol(kVkOemMinus, 0x0D, U'-', U'_'));
  be.keys.push_back(Symbol(kVkOem1, 0x1B, U'$', U'*', U']'));
  for (LayoutKey& key : be.keys)
    if (key.virtualKey == 'E') key.outputs[0][2] = key.outputs[1][2] = {U'€'};
  return be;
}

KeyboardDescription French() {
  KeyboardDescription fr = Azerty();
  fr.keys.push_back(Symbol(0x31, 0x02, U'&', U'1'));
  fr.keys.push_back(Dead(NumberRowLetter(0x32, 0x03, U'é', U'É', U'2', U'~'), 2));
  fr.keys.push_back(Symbol(0x33, 0x04, U'"', U'3', U'#'));
  fr.keys.push_back(Symbol(0x34, 0x05, U'\'', U'4', U'{'));
  fr.keys.push_back(Symbol(0x35, 0x06, U'(', U'5', U'['));
  fr.keys.push_back(Symbol(0x36, 0x07, U'-', U'6', U'|'));
  fr.keys.push_back(NumberRowLetter(0x37, 0x08, U'è', U'È', U'7', U'`'));
  fr.keys.push_back(Symbol(0x38, 0x09, U'_', U'8', U'\\'));
  fr.keys.push_back(NumberRowLetter(0x39, 0x0A, U'ç', U'Ç', U'9', U'^'));
  fr.keys.push_back(NumberRowLetter(0x30, 0x0B, U'à', U'À', U'0', U'@'));
  return fr;
}

CharacterKeys Key(uint16_t vk, uint16_t scan, uint8_t modifiers) {
  return {CharacterWay::Key, {{vk, scan, modifiers}}};
}
CharacterKeys DeadThen(KeyStroke accent, KeyStroke base) {
  return {CharacterWay::DeadKey, {accent, base}};
}
const CharacterKeys kPacket{};
CharacterKeys CapsLockOff(CharacterKeys keys) {
  keys.capsLockOff = true;
  return keys;
}

struct Case {
  char32_t c;
  bool capsLock;
  CharacterKeys expected;
  const char* why;
};

void Check(const char* layout, const KeyboardDescription& keyboard,
           std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    const CharacterKeys got = KeysForCharacter(c.c, keyboard, c.capsLock);
    EXPECT_EQ(got, c.expected) << layout << ", U+" << std::hex << uint32_t{c.c}
                               << (c.capsLock ? " with Caps Lock: " : ": ") << c.why;
  }
}

TEST(KeysForCharacter, UsLayout) {
  Check("US", Us(),
        {
            {U'9', false, Key(0x39, 0x0A, kNone), "digits are the base level"},
            {U'G', false, Key(0x47, 0x22, kShift), "a capital takes Shift"},
            {U'g', false, Key(0x47, 0x22, kNone), "a small letter takes nothing"},
            {U'G', true, Key(0x47, 0x22, kNone), "Caps Lock gives the capital by itself"},
            {U'g', true, Key(0x47, 0x22, kShift), "Shift turns Caps Lock's capital back"},
            {U'-', false, Key(kVkOemMinus, 0x0C, kNone), "the hyphen"},
            {U'Z', false, Key(0x5A, 0x2C, kShift), "Z where QWERTY has it"},
            {U'é', false, kPacket, "no key makes it"},
            {U'è', true, kPacket, "no key makes it, Caps Lock or not"},
            {U'-', true, Key(kVkOemMinus, 0x0C, kNone), "Caps Lock leaves symbols alone"},
        });
}

TEST(KeysForCharacter, BelgianLayout) {
  Check(
      "Belgian", Belgian(),
      {
          {U'9', false, Key(0x39, 0x0A, kShift), "AZERTY's digits are Shift's level"},
          {U'9', true, Key(0x39, 0x0A, kShift), "Caps Lock does not give digits"},
          {U'é', false, Key(0x32, 0x03, kNone), "é is a key"},
          {U'è', false, Key(0x37, 0x08, kNone), "è is a key"},
          {U'ç', false, Key(0x39, 0x0A, kNone), "ç is a key"},
          {U'à', false, Key(0x30, 0x0B, kNone), "à is a key"},
          {U'Z', false, Key(0x5A, 0x11, kShift), "Z where AZERTY has it, on QWERTY's W"},
          {U'M', false, Key(0x4D, 0x27, kShift), "M beside L"},
          {U'@', false, Key(0x32, 0x03, kAltGr), "AltGr is Ctrl+Alt"},
          {U'€', false, Key(0x45, 0x12, kAltGr), "AltGr+E"},
          {U'ê', false, DeadThen({kVkOem6, 0x1A, kNone}, {0x45, 0x12, kNone}),
           "circumflex, then e"},
          {U'ë', false, DeadThen({kVkOem6, 0x1A, kShift}, {0x45, 0x12, kNone}), "diaeresis: Shift"},
          {U'ê', true, DeadThen({kVkOem6, 0x1A, kNone}, {0x45, 0x12, kShift}),
           "under Caps Lock the e after the accent takes Shift"},
          {U'^', false, DeadThen({kVkOem6, 0x1A, kNone}, {kVkSpace, 0x39, kNone}),
           "the accent itself: the dead key and a space"},
          {U'É', false, kPacket, "É only with Caps Lock"},
          {U'É', true, Key(0x32, 0x03, kNone), "with Caps Lock on, the é key gives É"},
          {U'é', true, CapsLockOff(Key(0x32, 0x03, kNone)),
           "with Caps Lock on, no key gives é: Caps Lock off for the moment"},
      });
}

TEST(KeysForCharacter, FrenchLayout) {
  Check("French", French(),
        {
            {U'1', false, Key(0x31, 0x02, kShift), "digits are Shift's level"},
            {U'-', false, Key(0x36, 0x07, kNone), "the hyphen is on the 6"},
            {U'_', false, Key(0x38, 0x09, kNone), "the underscore on the 8"},
            {U'é', false, Key(0x32, 0x03, kNone), "é is a key"},
            {U'@', false, Key(0x30, 0x0B, kAltGr), "@ is AltGr+à"},
            {U'ê', false, DeadThen({kVkOem6, 0x1A, kNone}, {0x45, 0x12, kNone}),
             "circumflex, then e"},
            {U'~', false, kPacket, "the tilde is only a dead key here, and nothing makes it"},
            {U'É', false, kPacket, "É only with Caps Lock"},
        });
}

}  // namespace
}  // namespace vexo
