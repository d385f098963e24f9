#include "textio/output_fields.h"

#include <cmath>
#include <cstring>

#include "textio/decimal_digits.h"
#include "textio/invariant.h"

namespace ringfold {

namespace {

char* putAsterisks(char* out, int width) {
  std::memset(out, '*', static_cast<std::size_t>(width));
  return out + width;
}

char* putBlanks(char* out, int count) {
  std::memset(out, ' ', static_cast<std::size_t>(count));
  return out + count;
}

char* putDigits(char* out, const DecimalDigits& digits, int first, int last) {
  for (int n = first; n <= last; ++n) *out++ = static_cast<char>('0' + digits.digit(n));
  return out;
}

// A value counts as negative only when its sign is set and it is not zero.
bool isNegative(float value) {
  return value < 0.0f;
}

}  // namespace

char* putInteger(char* out, std::int32_t value, int width) {
  static constexpr char Pairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  // Through the unsigned magnitude, so that -2147483648 has one too.
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  int count = 1;
  for (std::uint32_t rest = magnitude; rest >= 10; rest /= 10) ++count;
  const int needed = count + (value < 0 ? 1 : 0);
  // Tested before anything is stored, since the right-to-left stores below would otherwise run in
  // front of `out`.
  if (needed > width) return putAsterisks(out, width);
  // The field from its right end: digits two at a time, the sign, then the blanks. Fields are
  // a few columns wide, so plain stores beat calls to memset and memcpy here.
  char* p = out + width;
  // 12345 gives 45, then 23, and leaves 1 for the single-digit store; 1000 gives 00 and leaves 10,
  // a last pair.
  while (magnitude >= 100) {
    const std::size_t pair = 2 * std::size_t{magnitude % 100};
    magnitude /= 100;
    *--p = Pairs[pair + 1];
    *--p = Pairs[pair];
  }
  if (magnitude >= 10) {
    *--p = Pairs[2 * std::size_t{magnitude} + 1];
    *--p = Pairs[2 * std::size_t{magnitude}];
  } else {
    *--p = static_cast<char>('0' + magnitude);
  }
  if (value < 0) *--p = '-';
  while (p != out) *--p = ' ';
  return out + width;
}

// Counts columns as putInteger does, and the two must agree: -100 needs 4.
bool fitsIntegerField(std::int32_t value, int width) {
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  int needed = value < 0 ? 2 : 1;
  for (; magnitude >= 10; magnitude /= 10) ++needed;
  return needed <= width;
}

char* putFixed(char* out, float value, int width, int places) {
  RINGFOLD_CHECK(width >= 1 && places >= 0);
  if (!std::isfinite(value)) return putAsterisks(out, width);
  const bool negative = isNegative(value);
  const int sign = negative ? 1 : 0;
  const int leftColumns = width - sign - places - 1;  // blanks and leading zero left of the point
  DecimalDigits digits = decimalDigits(value);
  roundToPlaces(digits, places);
  // Read after rounding, which can carry: 999.996 with 2 places becomes 1000.00, so e is 4 and a
  // field of 6 columns overflows.
  const int e = digits.exponent;
  if (digits.digits[0] == 0 || e + places <= 0) {
    // Rounds to zero at this many places: written without a sign.
    const int blanks = leftColumns >= 1 ? width - places - 2 : width - places - 1;
    if (blanks < 0) return putAsterisks(out, width);
    out = putBlanks(out, blanks);
    if (leftColumns >= 1) *out++ = '0';
    *out++ = '.';
    std::memset(out, '0', static_cast<std::size_t>(places));
    return out + places;
  }
  // Below one, -e zeros precede the digits, and the leading zero is written only if a column is
  // left for it: 0.05 with 2 places is 0.05 in 4 columns and .05 in 3.
  if (e <= 0) {
    if (leftColumns < 0) return putAsterisks(out, width);
    if (leftColumns >= 1) out = putBlanks(out, leftColumns - 1);
    if (negative) *out++ = '-';
    if (leftColumns >= 1) *out++ = '0';
    *out++ = '.';
    std::memset(out, '0', static_cast<std::size_t>(-e));
    out += -e;
    return putDigits(out, digits, 1, places + e);
  }
  // From one up, the first e digits stand before the point: 123.456 with 2 places has e = 3 and
  // exactly fills 6 columns as 123.46.
  if (leftColumns - e < 0) return putAsterisks(out, width);
  out = putBlanks(out, leftColumns - e);
  if (negative) *out++ = '-';
  out = putDigits(out, digits, 1, e);
  *out++ = '.';
  return putDigits(out, digits, e + 1, e + places);
}

char* putText(char* out, std::string_view text, int width) {
  const auto w = static_cast<std::size_t>(width);
  if (text.size() >= w) {
    std::memcpy(out, text.data(), w);
    return out + width;
  }
  out = putBlanks(out, static_cast<int>(w - text.size()));
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

std::string freeFormMagnitude(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return "Infinity";
  if (value == 0.0f) return "0.000000";
  const DecimalDigits exact = decimalDigits(value);
  // This rounding only chooses the form; the later ones start from `exact` again, so that no
  // written digit is rounded twice. 0.09999998 becomes 0.1000000 here and so takes the fixed form.
  DecimalDigits atSeven = exact;
  roundToPlaces(atSeven, 7);
  const int e1 = atSeven.exponent;
  std::string text;
  if (e1 >= 0 && e1 <= 6) {
    DecimalDigits fixed = exact;
    // With e1 digits before the point, 6 - e1 remain after it: 12.5 gives 12.5000. A carry moves
    // the point but keeps six digits: 9.999999 rounds to 10.00000 and is written 10.0000.
    roundToPlaces(fixed, 6 - e1);
    const int e2 = fixed.exponent;
    if (e2 <= 6) {
      if (e2 <= 0) {
        text = "0.";
        text.append(static_cast<std::size_t>(-e2), '0');
        for (int n = 1; n <= 6 + e2; ++n) text += static_cast<char>('0' + fixed.digit(n));
      } else {
        for (int n = 1; n <= e2; ++n) text += static_cast<char>('0' + fixed.digit(n));
        text += '.';
        for (int n = e2 + 1; n <= 6; ++n) text += static_cast<char>('0' + fixed.digit(n));
      }
      return text;
    }
    // Rounding to six digits carried into a seventh before the point: the value is written as
    // the exponent form of that rounded magnitude, 1.000000E+06.
  }
  DecimalDigits seven = exact;
  if (e1 >= 0 && e1 <= 6) {
    seven = exact;
    roundToPlaces(seven, 6 - e1);
  } else {
    roundAtDigit(seven, 8);
  }
  text += static_cast<char>('0' + seven.digit(1));
  text += '.';
  for (int n = 2; n <= 7; ++n) text += static_cast<char>('0' + seven.digit(n));
  // The exponent form has one digit before the point instead of none, hence one less: 0.05 has
  // exponent -1 and is written 5.000000E-02.
  const int shown = seven.exponent - 1;
  text += 'E';
  text += shown < 0 ? '-' : '+';
  const int magnitude = shown < 0 ? -shown : shown;
  // Two digits are enough, as the decimal exponent of a float runs from -45 to 38.
  text += static_cast<char>('0' + magnitude / 10);
  text += static_cast<char>('0' + magnitude % 10);
  return text;
}

}  // namespace ringfold
