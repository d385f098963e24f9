#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ringfold {

// Field conversions of written records. Each field takes exactly its width; a number that does
// not fit is written as a field of asterisks of that width (not an error).

// Writes `value` right-justified in `width` columns at `out`; returns out + width.
char* putInteger(char* out, std::int32_t value, int width);

namespace detail {

// The integers 0 to 9999 right-justified in 8 columns, the first column in the lowest byte.
inline constexpr std::array<std::uint64_t, 10000> RightJustifiedInEight = [] {
  std::array<std::uint64_t, 10000> fields{};
  for (std::uint32_t value = 0; value < fields.size(); ++value) {
    std::uint64_t field = 0;
    std::uint32_t rest = value;
    for (int column = 7; column >= 0; --column) {
      const bool digit = column == 7 || rest > 0;
      const auto c = static_cast<std::uint64_t>(digit ? '0' + rest % 10 : ' ');
      field |= c << (8 * column);
      rest /= 10;
    }
    fields[value] = field;
  }
  return fields;
}();

// 10^width, at most 10000: the values below it that a field of `width` columns takes from the
// table.
inline constexpr std::array<std::uint32_t, 9> TableLimits = {1,     10,    100,   1000, 10000,
                                                             10000, 10000, 10000, 10000};

}  // namespace detail

// putInteger for the common fields of a record: an integer from 0 to 9999 in a field of up to 8
// columns is taken whole from a table and stored as one 8-byte word, so `out` must have 8 bytes
// of room (the bytes after the field are left for what is written next); any other is
// putInteger's.
inline char* putIntegerQuickly(char* out, std::int32_t value, int width) {
  if constexpr (std::endian::native == std::endian::little) {
    if (width >= 1 && width <= 8 &&
        static_cast<std::uint32_t>(value) < detail::TableLimits[static_cast<std::size_t>(width)]) {
      // The field's `width` columns are the last of the eight.
      const std::uint64_t field = detail::RightJustifiedInEight[static_cast<std::size_t>(value)] >>
                                  (8 * (8 - static_cast<unsigned>(width)));
      std::memcpy(out, &field, sizeof field);
      return out + width;
    }
  }
  return putInteger(out, value, width);
}

// True when `value` is written with its digits in an integer field of `width` columns, false
// when the field would be asterisks.
bool fitsIntegerField(std::int32_t value, int width);

// Writes `value` as a fixed-point field of `width` columns with `places` digits after the point:
// the digits of decimalDigits, rounded to that many places.
char* putFixed(char* out, float value, int width, int places);

// Writes `text` right-justified in `width` columns, or its first `width` bytes when longer.
char* putText(char* out, std::string_view text, int width);

// The real free form, from the digits of decimalDigits: six significant digits in fixed form
// when the value rounded to seven places lies from 0.1 up to below 1,000,000, the exponent form
// (seven digits) otherwise and where rounding to six digits carries to 1,000,000; zero as
// 0.000000. No sign and no padding: the caller writes the blanks and the minus sign of a
// free-form line.
std::string freeFormMagnitude(float value);

}  // namespace ringfold
