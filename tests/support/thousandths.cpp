/*
 * Collects the digits of a decimal text as one integer and then scales it by the number of
 * decimals, so no floating-point rounding can enter.
 */
#include "support/thousandths.h"

namespace ringfold::testsupport {

std::optional<std::int64_t> thousandthsOf(std::string_view decimalText) {
  std::size_t pos = 0;
  bool negative = false;
  if (pos < decimalText.size() && (decimalText[pos] == '-' || decimalText[pos] == '+')) {
    negative = decimalText[pos] == '-';
    ++pos;
  }
  std::int64_t digits = 0;  // all digits of the number, the point left out
  int digitCount = 0;
  int decimals = -1;  // digits after the point; -1 before a point is seen
  for (; pos < decimalText.size(); ++pos) {
    const char c = decimalText[pos];
    // A second point fails this test, reaches the digit check below and makes the whole text
    // invalid.
    if (c == '.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    if (c < '0' || c > '9' || ++digitCount > 17) return std::nullopt;
    digits = digits * 10 + (c - '0');
    if (decimals >= 0) ++decimals;
  }
  if (digitCount == 0) return std::nullopt;
  if (decimals < 0) decimals = 0;
  std::int64_t result = digits;
  for (int d = decimals; d < 3; ++d) result *= 10;
  if (decimals > 3) {
    std::int64_t divisor = 1;
    for (int d = 3; d < decimals; ++d) divisor *= 10;
    // Rounds the magnitude and leaves the sign for last, so halves move away from zero: -1.2345
    // gives 12345 / 10 = 1234, remainder 5 raises it to 1235, and the result is -1235.
    result = digits / divisor + (2 * (digits % divisor) >= divisor ? 1 : 0);
  }
  return negative ? -result : result;
}

}  // namespace ringfold::testsupport
