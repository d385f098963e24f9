#include "decadal/scaled_integer.h"

#include <cmath>
#include <limits>

namespace ringfold {

namespace {

constexpr std::int32_t NoInteger = std::numeric_limits<std::int32_t>::min();

}  // namespace

std::int32_t scaledInteger(float value) {
  // The product of a single and 1000 is exact before it is rounded, so the single-precision
  // product is that exact product rounded once to single precision.
  const double product = value * 1000.0f;
  // Adding one half is exact in double precision for every single.
  if (!(product > -2147483648.5 && product < 2147483647.5)) return NoInteger;
  return static_cast<std::int32_t>(product >= 0.0 ? product + 0.5 : product - 0.5);
}

std::int32_t incrementValue(float value) {
  const std::int32_t scaled = scaledInteger(value);
  return scaled == 999 ? 1000 : scaled;
}

std::int32_t truncateToInteger(float value) {
  if (!(value >= -2147483648.0f && value < 2147483648.0f)) return NoInteger;
  return static_cast<std::int32_t>(value);
}

}  // namespace ringfold
