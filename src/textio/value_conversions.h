#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace ringfold {

// Conversions of one value token of a free-form read. The number conversions return false for a
// token they cannot take ("Illegal character in numeric input"); the others never fail.

// Optional sign, then decimal digits only; a sign alone is 0. Wraps around modulo 2^32.
bool convertInteger(std::string_view token, std::int32_t& value);

// Optional sign; an I or N after it gives an infinity or a quiet not-a-number carrying the sign.
// Otherwise digits, point, signs and the letters E, D, Q only, read as sign, digits, optional
// point and digits, optional exponent (E or D and/or a sign, then digits), up to the first
// character that does not fit. At most 19 significant digits count. The value is formed in
// double precision: the mantissa cut (not rounded) to 53 bits, times or divided by a power of
// ten (below 10^-307 in two divisions), each step rounded to double, then rounded to single.
bool convertReal(std::string_view token, float& value);

// True when the token is one whole number as written by hand or by a program: an optional sign,
// digits with an optional point among or after them (at least one digit), and optionally an
// exponent (a letter E or D in either case and/or a sign, followed by at least one digit).
// convertReal reads such a token to its end; other tokens it reads only in part (1.5.3, 1Q3, a
// lone sign or point) or not at all.
bool isWholeNumber(std::string_view token);

// True when the first character after leading blanks and one optional point is T or t.
std::int32_t convertLogical(std::string_view token);

// The first text.size() characters of the token, blank-filled on the right.
void convertText(std::string_view token, std::span<char> text);

}  // namespace ringfold
