#pragma once

#include <cmath>
#include <limits>

namespace ringfold {

// Rounds a double to single precision (to nearest, ties to even). A magnitude beyond the largest
// single becomes an infinity, as rounding gives, without an out-of-range conversion.
inline float toSingle(double value) {
  constexpr double largest = std::numeric_limits<float>::max();
  constexpr double overflowBoundary = 0x1.ffffffp127;  // the largest single plus half a unit
  const double magnitude = std::fabs(value);
  if (magnitude > largest) {
    const float rounded = magnitude >= overflowBoundary ? std::numeric_limits<float>::infinity()
                                                        : std::numeric_limits<float>::max();
    return std::signbit(value) ? -rounded : rounded;
  }
  return static_cast<float>(value);  // also a not-a-number, which stays one
}

}  // namespace ringfold
