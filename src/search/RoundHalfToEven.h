#pragma once

#include <cmath>

namespace vexo {

// The nearest whole number, ties to the even one (2.5 -> 2, 3.5 -> 4, -2.5 -> -2),
// whatever rounding mode the floating-point unit is in: floor and the
// comparisons below are exact. NaN and infinities come back unchanged.
inline double RoundHalfToEven(double x) {
  if (!std::isfinite(x)) return x;
  const double below = std::floor(x);
  const double fraction = x - below;  // exact for every double
  if (fraction > 0.5) return below + 1;
  if (fraction < 0.5) return below;
  return std::fmod(below, 2.0) == 0.0 ? below : below + 1;
}

}  // namespace vexo
