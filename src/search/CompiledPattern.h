#pragma once

#include <string_view>
#include <vector>

namespace vexo {

// A wildcard pattern parsed once, so that a scan compares many records without
// parsing it again. The constructor throws VexoError for an invalid pattern.
class CompiledPattern {
 public:
  explicit CompiledPattern(std::u32string_view pattern);
  bool Matches(std::u32string_view subject) const;

 private:
  enum class Kind { Literal, AnyOne, AnyRun, Digit, List };
  struct Range {
    char32_t low;
    char32_t high;
  };
  struct Element {
    Kind kind = Kind::Literal;
    char32_t literal = 0;
    bool negated = false;
    std::vector<Range> ranges;
    bool Matches(char32_t ch) const;
  };

  static size_t ParseList(std::u32string_view pattern, size_t i, Element& element);

  std::vector<Element> elements_;
};

}  // namespace vexo
