#include <gtest/gtest.h>

#include "builder/Collation.h"

namespace vexo::builder {
namespace {

TEST(BuilderCollation, FilesLettersUnderTheirPlainCapital) {
  const std::vector<std::pair<char32_t, char32_t>> letters = {
      {U'a', U'A'}, {U'Z', U'Z'}, {U'É', U'E'}, {U'é', U'E'}, {U'Ç', U'C'},
      {U'Æ', U'A'}, {U'Ø', U'O'}, {U'ß', U'S'}, {U'Š', U'S'}, {U'Ž', U'Z'},
      {U'Œ', U'O'}, {U'Ÿ', U'Y'}, {U'ÿ', U'Y'}, {U'Þ', U'T'},
  };
  for (const auto& [ch, letter] : letters) EXPECT_EQ(SectionLetter(ch), letter) << int(ch);
  for (char32_t other : {U'\'', U' ', U'-', U'0', U'9', U'×', U'÷', U'€', U'@', U'[', U'`'})
    EXPECT_FALSE(SectionLetter(other)) << int(other);
}

TEST(BuilderCollation, OrdersWithoutCaseAndAccentsAndPunctuationFirst) {
  EXPECT_EQ(CollationKey(U"ÉCAUSSINNES"), U"ecaussinnes");
  EXPECT_EQ(CollationKey(U"Œuvre Æbelø"), U"oeuvre aebelo");
  EXPECT_LT(CollationKey(U"Saint Léger"), CollationKey(U"Saint-Ghislain"));
  EXPECT_LT(CollationKey(U"Saint-Ghislain"), CollationKey(U"Sainte-Ode"));
  EXPECT_LT(CollationKey(U"Écaussinnes"), CollationKey(U"Ecaussinnes-Lalaing"));
  EXPECT_LT(CollationKey(U"Liège"), CollationKey(U"LIERNEUX"));
}

}  // namespace
}  // namespace vexo::builder
