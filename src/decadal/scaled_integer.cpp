#include "decadal/scaled_integer.h"

#include <cmath>
#include <limits>

#include "textio/single_precision.h"

namespace ringfold {

namespace {

constexpr std::int32_t NoInteger = std::numeric_limits<std::int32_t>::min();

}  // namespace

std::int32_t scaledInteger(float value) {
  // The product of a single and 1000 is exact in double precision; rounding it to single is the
  // one rounding that the written integer depends on.
  const double product = toSingle(static_cast<double>(value) * 1000.0);
  const double nearest = product >= 0.0 ? std::trunc(product + 0.5) : std::trunc(product - 0.5);
  if (!(nearest >= -2147483648.0 && nearest <= 2147483647.0)) return NoInteger;
  return static_cast<std::int32_t>(nearest);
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
