#pragma once

#include <cstddef>
#include <cstdint>

#include "textio/bit_cast.h"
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

// More digits than a plain decimal holds: a run is read no further once it has this many.
inline constexpr int DigitsBeyondPlain = 16;

// readDigits where at least DigitsBeyondPlain bytes lie ahead: the run is read without a look
// at the end, and no further than DigitsBeyondPlain digits, which already make the cell one
// that is not a plain decimal; what is read up to there is read alike.
inline int readDigitsWithRoom(const char*& p, std::uint64_t& mantissa) {
  int count = 0;
#pragma GCC unroll 16
  for (; count < DigitsBeyondPlain; ++count) {
    const unsigned digit = static_cast<unsigned char>(p[count]) - unsigned{'0'};
    if (digit >= 10) break;
    mantissa = mantissa * 10 + digit;
  }
  p += count;
  return count;
}

// The bytes a cell may look at from its first character when both its runs of digits are read
// with room: the sign, the digits before the point, the point, the digits after it.
inline constexpr std::ptrdiff_t RoomForTwoRuns = 1 + DigitsBeyondPlain + 1 + DigitsBeyondPlain;

template <bool WithRoom>
inline bool readPlainDecimalOf(const char*& position, const char* end, float& value) {
  const char* p = position;
  bool negative = false;
  if (p != end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  std::uint64_t mantissa = 0;
  int digits = WithRoom ? readDigitsWithRoom(p, mantissa) : readDigits(p, end, mantissa);
  int fractionDigits = 0;
  if (p != end && *p == '.') {
    ++p;
    fractionDigits = WithRoom ? readDigitsWithRoom(p, mantissa) : readDigits(p, end, mantissa);
    digits += fractionDigits;
  }
  if (digits == 0 || digits > 15) return false;
  // Mantissa and power of ten are exact in double precision: the one division is the route's.
  const auto exactMantissa = static_cast<double>(static_cast<std::int64_t>(mantissa));
  const auto single =
      static_cast<float>(exactMantissa / ExactPowersOfTen[static_cast<unsigned>(fractionDigits)]);
  // The sign without a branch: which sign a data cell has is as good as random.
  value =
      bitCast<float>(bitCast<std::uint32_t>(single) ^ (static_cast<std::uint32_t>(negative) << 31));
  position = p;
  return true;
}

}  // namespace detail

// The common shape of a data cell at `position`: an optional sign and 1 to 15 digits with an
// optional point among them. Reads it up to the first other character, which it leaves at
// `position`, and gives the value convertReal gives for those characters. False (nothing
// changed) when there are no digits or more than 15. Away from the end, the digits are read
// without a look at the end for each of them.
inline bool readPlainDecimal(const char*& position, const char* end, float& value) {
  return end - position > detail::RoomForTwoRuns
             ? detail::readPlainDecimalOf<true>(position, end, value)
             : detail::readPlainDecimalOf<false>(position, end, value);
}

}  // namespace ringfold
