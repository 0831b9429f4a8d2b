#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "search/RoundHalfToEven.h"

namespace vexo {
namespace {

TEST(RoundHalfToEven, TiesGoToTheEvenNeighbourInEveryRoundingMode) {
  struct Case {
    double x, rounded;
  };
  const Case cases[] = {
      {0.5, 0},       {1.5, 2},       {2.5, 2},         {3.5, 4},       {-0.5, -0.0},
      {-1.5, -2},     {-2.5, -2},     {2.4999999, 2},   {2.5000001, 3}, {9000.5, 9000},
      {19.047619, 19}, {-3.7, -4},    {4503599627370495.5, 4503599627370496},
      {1e300, 1e300},
  };
  for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    for (const Case& c : cases) EXPECT_EQ(RoundHalfToEven(c.x), c.rounded) << c.x << " mode " << mode;
  }
  std::fesetround(FE_TONEAREST);
  EXPECT_TRUE(std::isnan(RoundHalfToEven(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_EQ(RoundHalfToEven(-std::numeric_limits<double>::infinity()),
            -std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace vexo
