#pragma once

namespace ringfold {

// 10^n for n >= 0 by repeated squaring, every product rounded to double precision. Both the
// number reading and the digits of a written real use this exact sequence of operations, so the
// rounding of large powers is the same wherever a power of ten is needed.
inline double powerOfTen(int n) {
  double result = 1.0;
  double base = 10.0;
  while (n > 0) {
    if (n & 1) result *= base;
    n >>= 1;
    if (n > 0) base *= base;
  }
  return result;
}

}  // namespace ringfold
