#include "textio/decimal_digits.h"

#include <cmath>
#include <cstdint>

#include "textio/bit_cast.h"
#include "textio/invariant.h"
#include "textio/power_of_ten.h"

namespace ringfold {

namespace {

// floor(a / b) for b > 0.
int floorDivide(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The first eight digits of the exact decimal expansion of y, 1 <= y < 10. A double in that range
// is m x 2^-s with a 53-bit m and s from 49 to 52, so the fraction times 10 stays below 2^56.
std::array<std::uint8_t, DecimalDigits::Count> cutDigits(double y) {
  const auto bits = bitCast<std::uint64_t>(y);
  const int binaryExponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int shift = 52 - binaryExponent;
  const std::uint64_t mask = (std::uint64_t{1} << shift) - 1;
  std::array<std::uint8_t, DecimalDigits::Count> digits{};
  digits[0] = static_cast<std::uint8_t>(mantissa >> shift);
  std::uint64_t rest = mantissa & mask;
  for (int i = 1; i < DecimalDigits::Count; ++i) {
    rest *= 10;
    digits[i] = static_cast<std::uint8_t>(rest >> shift);
    rest &= mask;
  }
  return digits;
}

}  // namespace

DecimalDigits decimalDigits(float value) {
  RINGFOLD_CHECK(std::isfinite(value));
  DecimalDigits result;
  if (value == 0.0f) return result;
  const double magnitude = std::fabs(static_cast<double>(value));
  const int binaryExponent = std::ilogb(value);
  const int estimate = floorDivide(binaryExponent * 19728, 65536);
  double y = magnitude;
  if (estimate > 0) {
    y = magnitude / powerOfTen(estimate);
  } else if (estimate < 0) {
    y = magnitude * powerOfTen(-estimate);
  }
  if (y >= 10.0) {
    y /= 10.0;
    result.exponent = estimate + 2;
  } else {
    result.exponent = estimate + 1;
  }
  result.digits = cutDigits(y);
  return result;
}

void roundAtDigit(DecimalDigits& digits, int roundingDigit) {
  RINGFOLD_CHECK(roundingDigit >= 1 && roundingDigit <= DecimalDigits::Count);
  std::uint8_t& rounding = digits.digits[roundingDigit - 1];
  if (rounding < 5) return;
  rounding = 0;
  for (int i = roundingDigit - 2; i >= 0; --i) {
    if (digits.digits[i] < 9) {
      ++digits.digits[i];
      return;
    }
    digits.digits[i] = 0;
  }
  // The carry passed the first digit (or the first digit was the rounding digit).
  digits.digits.fill(0);
  digits.digits[0] = 1;
  ++digits.exponent;
}

void roundToPlaces(DecimalDigits& digits, int places) {
  if (digits.digits[0] == 0) return;  // zero is never rounded
  const int kept = digits.exponent + places;
  if (kept < 0) return;
  roundAtDigit(digits, kept < DecimalDigits::Count ? kept + 1 : DecimalDigits::Count);
}

}  // namespace ringfold
