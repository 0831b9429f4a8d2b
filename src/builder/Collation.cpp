#include "builder/Collation.h"

#include "data/Cp1252.h"

namespace vexo::builder {
namespace {

// Plain letters of U+00C0 to U+00FF; an empty entry is no letter (× and ÷).
// clang-format off
constexpr const char32_t* kLatin1Letters[64] = {
    U"a", U"a", U"a", U"a", U"a", U"a", U"ae", U"c",   // C0-C7 À Á Â Ã Ä Å Æ Ç
    U"e", U"e", U"e", U"e", U"i", U"i", U"i",  U"i",   // C8-CF È É Ê Ë Ì Í Î Ï
    U"d", U"n", U"o", U"o", U"o", U"o", U"o",  U"",    // D0-D7 Ð Ñ Ò Ó Ô Õ Ö ×
    U"o", U"u", U"u", U"u", U"u", U"y", U"th", U"ss",  // D8-DF Ø Ù Ú Û Ü Ý Þ ß
    U"a", U"a", U"a", U"a", U"a", U"a", U"ae", U"c",   // E0-E7 à á â ã ä å æ ç
    U"e", U"e", U"e", U"e", U"i", U"i", U"i",  U"i",   // E8-EF è é ê ë ì í î ï
    U"d", U"n", U"o", U"o", U"o", U"o", U"o",  U"",    // F0-F7 ð ñ ò ó ô õ ö ÷
    U"o", U"u", U"u", U"u", U"u", U"y", U"th", U"y",   // F8-FF ø ù ú û ü ý þ ÿ
};
// clang-format on

// A character's plain letters, without a string of their own: one or two.
class Plain {
 public:
  explicit Plain(char32_t ch) {
    if (ch >= U'A' && ch <= U'Z') {
      Set(ch + (U'a' - U'A'));
    } else if (ch >= 0xC0 && ch <= 0xFF && *kLatin1Letters[ch - 0xC0] != U'\0') {
      Set(kLatin1Letters[ch - 0xC0]);
    } else {
      switch (ch) {
        case 0x0160:
        case 0x0161:
          Set(U"s");  // Š š
          break;
        case 0x017D:
        case 0x017E:
          Set(U"z");  // Ž ž
          break;
        case 0x0152:
        case 0x0153:
          Set(U"oe");  // Œ œ
          break;
        case 0x0178:
          Set(U"y");  // Ÿ
          break;
        default:
          Set(ch);
      }
    }
  }
  std::u32string_view View() const { return std::u32string_view(chars_, size_); }

 private:
  void Set(char32_t ch) {
    chars_[0] = ch;
    size_ = 1;
  }
  void Set(std::u32string_view letters) { size_ = letters.copy(chars_, 2); }

  char32_t chars_[2] = {};
  size_t size_ = 0;
};

// The collation key of a Windows-1252 name, a character at a time.
class KeyReader {
 public:
  explicit KeyReader(std::string_view name) : name_(name), plain_(U'\0') {}
  std::optional<char32_t> Next() {
    while (at_ == plain_.View().size()) {
      if (name_.empty()) return std::nullopt;
      plain_ = Plain(DecodeCp1252(static_cast<uint8_t>(name_.front())));
      name_.remove_prefix(1);
      at_ = 0;
    }
    return plain_.View()[at_++];
  }

 private:
  std::string_view name_;
  Plain plain_;
  size_t at_ = 1;  // past the placeholder: the first call reads a character
};

}  // namespace

std::u32string PlainLetters(char32_t ch) {
  return std::u32string(Plain(ch).View());
}

int CompareCollation(std::string_view a, std::string_view b) {
  KeyReader x(a);
  KeyReader y(b);
  while (true) {
    const std::optional<char32_t> cx = x.Next();
    const std::optional<char32_t> cy = y.Next();
    if (!cx || !cy) return cx ? 1 : (cy ? -1 : 0);
    if (*cx != *cy) return *cx < *cy ? -1 : 1;
  }
}

std::u32string CollationKey(std::u32string_view name) {
  std::u32string key;
  key.reserve(name.size());
  for (char32_t ch : name) key += PlainLetters(ch);
  return key;
}

std::optional<char32_t> SectionLetter(char32_t ch) {
  const std::u32string plain = PlainLetters(ch);
  const char32_t first = plain.front();
  if (first >= U'a' && first <= U'z') return first - (U'a' - U'A');
  return std::nullopt;
}

}  // namespace vexo::builder
