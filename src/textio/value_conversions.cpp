/*
 * Turns the characters of one token into an integer, a real, a logical or blank-filled text, and
 * tests whether a token is a number from end to end. The functions keep no state between calls.
 * convertReal first tries a short path for plain decimals, then gathers mantissa and decimal
 * exponent as integers, joins them in double precision and narrows the result with toSingle. A
 * number conversion that returns false has not touched the caller's value.
 */
#include "textio/value_conversions.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "textio/bit_cast.h"
#include "textio/plain_decimal.h"
#include "textio/power_of_ten.h"
#include "textio/single_precision.h"

namespace ringfold {

namespace {

// The plain comparison is defined for bytes above 127 even where char is signed, which
// std::isdigit is not.
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isRealCharacter(char c) {
  switch (c) {
    case '.':
    case '+':
    case '-':
    case 'E':
    case 'e':
    case 'D':
    case 'd':
    case 'Q':
    case 'q':
      return true;
    default:
      return isDigit(c);
  }
}

// Digits are taken into the mantissa only while it is below this bound (about 1.8 x 10^18).
constexpr std::uint64_t MantissaBound = std::uint64_t{429496730} << 32;

// The exponent is held far beyond any power that still changes a single-precision result. The
// written exponent saturates at a bound far above any count of digits in a token, so that
// combined with the digits' own shift it keeps its meaning before it is held at the cap.
constexpr std::int64_t ExponentCap = 100000;
constexpr std::int64_t WrittenExponentBound = 100000000000000000;  // 10^17

// The mantissa in double precision with the bits beyond the 53rd cut off, not rounded.
double truncatedToDouble(std::uint64_t mantissa) {
  const int bits = 64 - std::countl_zero(mantissa);
  if (bits > 53) mantissa &= ~((std::uint64_t{1} << (bits - 53)) - 1);
  return static_cast<double>(mantissa);
}

}  // namespace

bool convertInteger(std::string_view token, std::int32_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
    negative = token[i] == '-';
    ++i;
  }
  // Unsigned arithmetic makes the wrap-around defined: 4294967297 comes out as 1, and 2147483648
  // as -2147483648. An empty token gives 0.
  std::uint32_t accumulated = 0;
  for (; i < token.size(); ++i) {
    if (!isDigit(token[i])) return false;
    accumulated = accumulated * 10u + static_cast<std::uint32_t>(token[i] - '0');
  }
  if (negative) accumulated = 0u - accumulated;
  value = static_cast<std::int32_t>(accumulated);
  return true;
}

bool convertReal(std::string_view token, float& value) {
  const char* plainEnd = token.data();
  float plain = 0.0f;
  // The short path counts only if it consumed the whole token; otherwise its result is dropped and
  // the token is read again from the start.
  if (readPlainDecimal(plainEnd, token.data() + token.size(), plain) &&
      plainEnd == token.data() + token.size()) {
    value = plain;
    return true;
  }
  const std::size_t n = token.size();
  std::size_t i = 0;
  bool negative = false;
  if (i < n && (token[i] == '+' || token[i] == '-')) {
    negative = token[i] == '-';
    ++i;
  }
  if (i < n) {
    // Only this one letter is looked at, and it must be tested before the character check below,
    // which would reject it.
    const char first = token[i];
    if (first == 'I' || first == 'i') {
      value = negative ? -std::numeric_limits<float>::infinity()
                       : std::numeric_limits<float>::infinity();
      return true;
    }
    if (first == 'N' || first == 'n') {
      value = bitCast<float>(negative ? 0xFFFFFFFFu : 0x7FFFFFFFu);
      return true;
    }
  }
  // The whole token is checked before any of it is read, because the reading stops quietly at the
  // first character that does not fit: 1.5.3 gives 1.5, but 1.5.3x is refused.
  for (std::size_t j = i; j < n; ++j) {
    if (!isRealCharacter(token[j])) return false;
  }

  std::uint64_t mantissa = 0;
  bool mantissaFull = false;
  std::int64_t exponent = 0;
  // Ten times MantissaBound lies slightly above 2^64, so the division test is needed to keep the
  // last mantissas below the bound from wrapping. Once a digit is refused, mantissaFull refuses
  // all later ones too, since taking one after a gap would give it the wrong place value.
  const auto takeDigit = [&](char c) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (!mantissaFull && mantissa < MantissaBound &&
        mantissa <= (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
      mantissa = mantissa * 10 + digit;
      return true;
    }
    mantissaFull = true;
    return false;
  };
  for (; i < n && isDigit(token[i]); ++i) {
    // A dropped digit before the point still counts as a power of ten; a dropped digit after it
    // changes nothing. So 12.5 becomes mantissa 125 with exponent -1.
    if (!takeDigit(token[i])) ++exponent;
  }
  if (i < n && token[i] == '.') {
    for (++i; i < n && isDigit(token[i]); ++i) {
      if (takeDigit(token[i])) --exponent;
    }
  }
  // Q passes the character check but is not skipped here, so 1Q3 reads as 1. The letter may be
  // missing: 1+3 is 1000.
  if (i < n && (token[i] == 'E' || token[i] == 'e' || token[i] == 'D' || token[i] == 'd')) ++i;
  bool exponentNegative = false;
  if (i < n && (token[i] == '+' || token[i] == '-')) {
    exponentNegative = token[i] == '-';
    ++i;
  }
  std::int64_t written = 0;
  for (; i < n && isDigit(token[i]); ++i) {
    // With written at most 10^17, the product plus a digit stays near 10^18 and fits 64 bits.
    written = std::min(written * 10 + (token[i] - '0'), WrittenExponentBound);
  }
  exponent += exponentNegative ? -written : written;
  exponent = std::clamp(exponent, -ExponentCap, ExponentCap);

  double result = 0.0;
  // A zero mantissa stays 0 whatever its exponent.
  if (mantissa != 0) {
    const double m = truncatedToDouble(mantissa);
    const int e = static_cast<int>(exponent);
    if (e >= 0) {
      result = m * powerOfTen(e);
    } else if (e >= -307) {
      result = m / powerOfTen(-e);
    } else {
      // The power is split because 10^310, say, is beyond the largest double: 12E-310 is divided
      // by 10^3, then by 10^307.
      result = m / powerOfTen(-e - 307) / powerOfTen(307);
    }
  }
  const float single = toSingle(result);
  value = negative ? -single : single;
  return true;
}

bool isWholeNumber(std::string_view token) {
  const std::size_t n = token.size();
  std::size_t i = 0;
  if (i < n && (token[i] == '+' || token[i] == '-')) ++i;
  std::size_t digits = 0;
  // Digits on both sides of the point share one count, so 5. and .5 pass and a lone point fails.
  for (; i < n && isDigit(token[i]); ++i) ++digits;
  if (i < n && token[i] == '.') {
    for (++i; i < n && isDigit(token[i]); ++i) ++digits;
  }
  if (digits == 0) return false;
  if (i == n) return true;
  if (token[i] == 'E' || token[i] == 'e' || token[i] == 'D' || token[i] == 'd') ++i;
  if (i < n && (token[i] == '+' || token[i] == '-')) ++i;
  // The scans above stopped at a non-digit, so digits can follow here only after an exponent
  // letter or sign.
  std::size_t exponentDigits = 0;
  for (; i < n && isDigit(token[i]); ++i) ++exponentDigits;
  return exponentDigits > 0 && i == n;
}

std::int32_t convertLogical(std::string_view token) {
  std::size_t i = 0;
  while (i < token.size() && token[i] == ' ') ++i;
  if (i < token.size() && token[i] == '.') ++i;
  return i < token.size() && (token[i] == 'T' || token[i] == 't') ? 1 : 0;
}

void convertText(std::string_view token, std::span<char> text) {
  const std::size_t taken = std::min(token.size(), text.size());
  // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (taken > 0) std::memcpy(text.data(), token.data(), taken);
  std::fill(text.begin() + static_cast<std::ptrdiff_t>(taken), text.end(), ' ');
}

}  // namespace ringfold
