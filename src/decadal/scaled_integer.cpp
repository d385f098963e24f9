/*
 * Checks the range of a real before the cast, which would otherwise be undefined.
 */
#include "decadal/scaled_integer.h"

namespace ringfold {

std::int32_t truncateToInteger(float value) {
  if (!(value >= -2147483648.0f && value < 2147483648.0f)) return NoInteger;
  return static_cast<std::int32_t>(value);
}

}  // namespace ringfold
