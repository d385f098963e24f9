#pragma once

#include <array>

namespace ringfold {

// 10^0 to 10^22: every one is exact in double precision.
inline constexpr std::array<double, 23> ExactPowersOfTen{
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// 10^n for n >= 0 by repeated squaring, every product rounded to double precision. Both the
// number reading and the digits of a written real use this exact sequence of operations, so the
// rounding of large powers is the same wherever a power of ten is needed.
inline double powerOfTenBySquaring(int n) {
  double result = 1.0;
  double base = 10.0;
  while (n > 0) {
    if (n & 1) result *= base;
    n >>= 1;
    if (n > 0) base *= base;
  }
  return result;
}

// The same powers; up to 10^22 every product of the squaring is exact, so the table holds the
// very same values.
inline double powerOfTen(int n) {
  return n >= 0 && n < static_cast<int>(ExactPowersOfTen.size())
             ? ExactPowersOfTen[static_cast<unsigned>(n)]
             : powerOfTenBySquaring(n);
}

}  // namespace ringfold
