#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ringfold {

// Field conversions of written records. Each field takes exactly its width; a number that does
// not fit is written as a field of asterisks of that width (not an error).

// Writes `value` right-justified in `width` columns at `out`; returns out + width.
char* putInteger(char* out, std::int32_t value, int width);

// True when `value` is written with its digits in an integer field of `width` columns, false
// when the field would be asterisks.
bool fitsIntegerField(std::int32_t value, int width);

// Writes `value` as a fixed-point field of `width` columns with `places` digits after the point:
// the digits of decimalDigits, rounded to that many places.
char* putFixed(char* out, float value, int width, int places);

// Writes `text` right-justified in `width` columns, or its first `width` bytes when longer.
char* putText(char* out, std::string_view text, int width);

std::string formatInteger(std::int32_t value, int width);
std::string formatFixed(float value, int width, int places);
std::string formatText(std::string_view text, int width);

// The real free form, from the digits of decimalDigits: six significant digits in fixed form
// when the value rounded to seven places lies from 0.1 up to below 1,000,000, the exponent form
// (seven digits) otherwise and where rounding to six digits carries to 1,000,000; zero as
// 0.000000. No sign and no padding: the caller writes the blanks and the minus sign of a
// free-form line.
std::string freeFormMagnitude(float value);

}  // namespace ringfold
