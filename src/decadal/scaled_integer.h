#pragma once

#include <cstdint>
#include <limits>

namespace ringfold {

// What an integer conversion gives for a real that has no integer in the 32-bit range.
inline constexpr std::int32_t NoInteger = std::numeric_limits<std::int32_t>::min();

// The integer written for a series value at a multiplier (1000 for thousandths, 100 for
// hundredths): v x multiplier rounded to single precision, then to the nearest integer with halves
// away from zero. A product outside the 32-bit range, an infinity or a not-a-number gives
// -2147483648.
inline std::int32_t scaledInteger(float value, float multiplier) {
  // The product of two singles is exact before it is rounded, so the single-precision product is
  // that exact product rounded once to single precision.
  const double product = value * multiplier;
  // Adding one half is exact in double precision for every single.
  if (!(product > -2147483648.5 && product < 2147483647.5)) return NoInteger;
  return static_cast<std::int32_t>(product >= 0.0 ? product + 0.5 : product - 0.5);
}

// The integer in thousandths, as index records and thousandths increment records write it.
inline std::int32_t scaledInteger(float value) {
  return scaledInteger(value, 1000.0f);
}

// The same integer as an increment record writes it: 999 becomes 1000, so that no measurement
// is ever written as 999, the stop value of hundredths (in either precision: a reader tells the
// precision of a series by its stop value).
inline std::int32_t incrementValue(float value, float multiplier) {
  const std::int32_t scaled = scaledInteger(value, multiplier);
  return scaled == 999 ? 1000 : scaled;
}

inline std::int32_t incrementValue(float value) {
  return incrementValue(value, 1000.0f);
}

// The integer part of a real (truncation toward zero); -2147483648 when it has none in range.
std::int32_t truncateToInteger(float value);

}  // namespace ringfold
