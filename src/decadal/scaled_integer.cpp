#include "decadal/scaled_integer.h"

#include <limits>

namespace ringfold {

namespace {

constexpr std::int32_t NoInteger = std::numeric_limits<std::int32_t>::min();

}  // namespace

std::int32_t truncateToInteger(float value) {
  if (!(value >= -2147483648.0f && value < 2147483648.0f)) return NoInteger;
  return static_cast<std::int32_t>(value);
}

}  // namespace ringfold
