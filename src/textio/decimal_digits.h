#pragma once

#include <array>
#include <cstdint>

namespace ringfold {

// The decimal digits of a real as written: the first eight significant digits of the exact
// expansion of its magnitude, cut (not rounded), every later digit 0, and the decimal exponent,
// so that the magnitude is 0.D1D2D3... x 10^exponent. Zero has all digits 0 and exponent 0.
struct DecimalDigits {
  static constexpr int Count = 8;
  std::array<std::uint8_t, Count> digits{};
  int exponent = 0;

  // Digit number n counting from 1; positions beyond the eighth hold 0.
  int digit(int n) const { return n >= 1 && n <= Count ? digits[n - 1] : 0; }
};

// Digits of |value| (negative zero is zero). The value must be finite.
DecimalDigits decimalDigits(float value);

// Rounds to `places` digits after the decimal point: the rounding digit is digit E + places + 1,
// or the eighth when that lies beyond it; nothing is rounded when E + places < 0.
void roundToPlaces(DecimalDigits& digits, int places);

// Rounds at digit number `roundingDigit` (1 to 8): a digit of 5 or more becomes 0 and carries one
// into the digits before it; a carry out of the first digit gives 1000... and exponent + 1.
void roundAtDigit(DecimalDigits& digits, int roundingDigit);

}  // namespace ringfold
