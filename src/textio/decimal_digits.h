#pragma once

#include <array>
#include <cstdint>

namespace ringfold {

// The decimal digits of a real as written, and a decimal exponent, so that the magnitude is
// 0.D1D2D3... x 10^exponent up to the digits cut off. They are not the digits of the value's own
// exact expansion: the magnitude is first brought into 1 <= y < 10 in double precision (divided
// or multiplied by the power of ten that its binary exponent suggests, then once more by ten if
// that left y at 10 or above), and the digits are the first eight of the exact expansion of that
// double y, cut (not rounded), every later digit 0. The scaling rounds, so the last digits can
// differ from the exact ones: 22402240.0f gives 2.2402239999... and so 22402239, 17.0f gives
// 16999999. Written fields depend on these digits byte for byte; a different route, however
// exact, changes them. Zero has all digits 0 and exponent 0.
struct DecimalDigits {
  static constexpr int Count = 8;
  std::array<std::uint8_t, Count> digits{};
  int exponent = 0;

  // Digit number n counting from 1; positions beyond the eighth hold 0.
  int digit(int n) const { return n >= 1 && n <= Count ? digits[n - 1] : 0; }
};

// Digits of |value| (negative zero is zero). The value must be finite (checked).
DecimalDigits decimalDigits(float value);

// Rounds to `places` digits after the decimal point: the rounding digit is digit E + places + 1,
// or the eighth when that lies beyond it; nothing is rounded when E + places < 0, nor for zero.
void roundToPlaces(DecimalDigits& digits, int places);

// Rounds at digit number `roundingDigit` (1 to 8, checked): a digit of 5 or more becomes 0 and
// carries one into the digits before it; a carry out of the first digit gives 1000... and
// exponent + 1.
void roundAtDigit(DecimalDigits& digits, int roundingDigit);

}  // namespace ringfold
