#pragma once

#include <cstdint>

#include "textio/power_of_ten.h"

namespace ringfold {

namespace detail {

// Reads a run of decimal digits into the mantissa; returns how many.
inline int readDigits(const char*& p, const char* end, std::uint64_t& mantissa) {
  int count = 0;
  unsigned digit = 0;
  while (p != end && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) < 10) {
    mantissa = mantissa * 10 + digit;
    ++p;
    ++count;
  }
  return count;
}

}  // namespace detail

// The common shape of a data cell at `position`: an optional sign and 1 to 15 digits with an
// optional point among them. Reads it up to the first other character, which it leaves at
// `position`, and gives the value convertReal gives for those characters. False (nothing
// changed) when there are no digits or more than 15.
inline bool readPlainDecimal(const char*& position, const char* end, float& value) {
  const char* p = position;
  bool negative = false;
  if (p != end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  std::uint64_t mantissa = 0;
  int digits = detail::readDigits(p, end, mantissa);
  int fractionDigits = 0;
  if (p != end && *p == '.') {
    ++p;
    fractionDigits = detail::readDigits(p, end, mantissa);
    digits += fractionDigits;
  }
  if (digits == 0 || digits > 15) return false;
  // Mantissa and power of ten are exact in double precision: the one division is the route's.
  const auto exactMantissa = static_cast<double>(static_cast<std::int64_t>(mantissa));
  const auto single =
      static_cast<float>(exactMantissa / ExactPowersOfTen[static_cast<unsigned>(fractionDigits)]);
  value = negative ? -single : single;
  position = p;
  return true;
}

}  // namespace ringfold
