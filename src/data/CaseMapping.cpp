#include "data/CaseMapping.h"

#include <array>

namespace vexo {
namespace {

// Capital and small letter, as runs of code points that pair one to one.
struct CaseRun {
  char32_t upper;
  char32_t lower;
  char32_t length;
};

constexpr std::array<CaseRun, 7> kCaseRuns = {{
    {0x0041, 0x0061, 26},  // A-Z
    {0x00C0, 0x00E0, 23},  // À-Ö
    {0x00D8, 0x00F8, 7},   // Ø-Þ
    {0x0160, 0x0161, 1},   // Š
    {0x0152, 0x0153, 1},   // Œ
    {0x017D, 0x017E, 1},   // Ž
    {0x0178, 0x00FF, 1},   // Ÿ
}};

}  // namespace

char32_t ToLower1252(char32_t ch) {
  if (ch < 0x80) return ch >= U'A' && ch <= U'Z' ? ch + 0x20 : ch;  // the common case, at once
  for (const CaseRun& run : kCaseRuns) {
    if (ch >= run.upper && ch < run.upper + run.length) return run.lower + (ch - run.upper);
  }
  return ch;
}

char32_t ToUpper1252(char32_t ch) {
  if (ch < 0x80) return ch >= U'a' && ch <= U'z' ? ch - 0x20 : ch;
  for (const CaseRun& run : kCaseRuns) {
    if (ch >= run.lower && ch < run.lower + run.length) return run.upper + (ch - run.lower);
  }
  return ch;
}

std::u32string ToLower1252(std::u32string_view text) {
  std::u32string lower(text);
  for (char32_t& ch : lower) ch = ToLower1252(ch);
  return lower;
}

bool IsCapital1252(char32_t ch) {
  return ToLower1252(ch) != ch;
}

char32_t CasePartner1252(char32_t ch) {
  if (const char32_t lower = ToLower1252(ch); lower != ch) return lower;
  if (const char32_t upper = ToUpper1252(ch); upper != ch) return upper;
  return 0;
}

}  // namespace vexo
