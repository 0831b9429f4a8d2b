#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <optional>
#include <string>

#include "search/NumberFormat.h"

namespace vexo {
namespace {

const NumberFormat kC{U'.', std::nullopt};
const NumberFormat kDutch{U',', U'.'};
const NumberFormat kFrench{U',', U'\u202F'};

struct NumberCase {
  std::u32string text;
  const NumberFormat* format;
  std::optional<double> value;
};

TEST(ParseNumber, AcceptsTheGeneralNotationsAndNothingElse) {
  const NumberCase cases[] = {
      {U"1000", &kC, 1000},
      {U" \t1000 ", &kC, 1000},
      {U"-100", &kC, -100},
      {U"+999", &kC, 999},
      {U"1.5", &kC, 1.5},
      {U".5", &kC, 0.5},
      {U"5.", &kC, 5},
      {U"1E03", &kC, 1000},
      {U"1e+3", &kC, 1000},
      {U"25e-1", &kC, 2.5},
      {U"1E400", &kC, HUGE_VAL},
      {U"1,000", &kC, std::nullopt},  // no group separator in C
      {U"1,5", &kDutch, 1.5},
      {U"1.000", &kDutch, 1000},
      {U"1.000,25", &kDutch, 1000.25},
      {U"1.5", &kFrench, std::nullopt},
      {U"1\u202F000", &kFrench, 1000},
      {U"", &kC, std::nullopt},
      {U"   ", &kC, std::nullopt},
      {U".", &kC, std::nullopt},
      {U"-", &kC, std::nullopt},
      {U"+-1", &kC, std::nullopt},
      {U"- 1", &kC, std::nullopt},
      {U"1e", &kC, std::nullopt},
      {U"1e+", &kC, std::nullopt},
      {U"e3", &kC, std::nullopt},
      {U"1.2.3", &kC, std::nullopt},
      {U"1 000", &kC, std::nullopt},
      {U"1a", &kC, std::nullopt},
      {U".100", &kDutch, std::nullopt},  // grouping needs a digit before it
      {U"1,000.5", &kDutch, std::nullopt},
      {U"0x10", &kC, std::nullopt},
      {U"\u0661", &kC, std::nullopt},  // only ASCII digits
      {U"inf", &kC, std::nullopt},
      {U"nan", &kC, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    const auto value = ParseNumber(c.text, *c.format);
    ASSERT_EQ(value.has_value(), c.value.has_value());
    if (value) {
      EXPECT_EQ(*value, *c.value);
    }
  }
}

#ifndef _WIN32  // Windows takes the separators from Regional settings, not LC_ALL
// Restores one environment variable when the test ends.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~EnvVar() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(NumberFormatFromEnvironment, CLocaleHasAPointAndNoGrouping) {
  for (const char* locale : {"C", "POSIX", "no_SUCH.locale"}) {
    EnvVar all("LC_ALL", locale);
    const NumberFormat format = NumberFormatFromEnvironment();
    EXPECT_EQ(format.decimalSeparator, U'.') << locale;
    EXPECT_FALSE(format.groupSeparator.has_value()) << locale;
  }
}

#endif

}  // namespace
}  // namespace vexo
