#pragma once

#include <cstdint>

namespace ringfold {

// The integer written for a series value, in thousandths: v x 1000 rounded to single precision,
// then to the nearest integer with halves away from zero. A product outside the 32-bit range,
// an infinity or a not-a-number gives -2147483648.
std::int32_t scaledInteger(float value);

// The same integer as an increment record writes it: 999 becomes 1000, so that no measurement
// is ever written as 999.
std::int32_t incrementValue(float value);

// The integer part of a real (truncation toward zero); -2147483648 when it has none in range.
std::int32_t truncateToInteger(float value);

}  // namespace ringfold
